#include "core/preferences_store.h"

#include <QSettings>
#include <QStandardPaths>

#include "core/logger.h"

namespace lirafon {
namespace {

std::unique_ptr<PreferencesStore>& processStore() {
  static std::unique_ptr<PreferencesStore> store;
  return store;
}

}  // namespace

PreferencesStore::PreferencesStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
  if (!isOpen()) {
    logWarning(QStringLiteral("偏好设置存储无法打开，本次运行不读取也不保存设置：") + filePath);
  }
}

PreferencesStore::~PreferencesStore() = default;

bool PreferencesStore::isOpen() const {
  // A file that could not be read or parsed is never written over, so nothing stored is lost.
  return settings_->status() == QSettings::NoError && settings_->isWritable();
}

QString PreferencesStore::filePath() const {
  return settings_->fileName();
}

std::optional<QString> PreferencesStore::text(const QString& key) const {
  if (!isOpen()) {
    return std::nullopt;
  }
  const QVariant value = settings_->value(key);
  if (!value.isValid()) {
    return std::nullopt;
  }
  // A hand-edited INI line with unquoted commas reads back as a list.
  if (value.metaType().id() == QMetaType::QStringList) {
    return value.toStringList().join(QStringLiteral(", "));
  }
  return value.toString();
}

std::optional<qint64> PreferencesStore::integer(const QString& key) const {
  const std::optional<QString> stored = text(key);
  if (!stored) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 value = stored->trimmed().toLongLong(&ok);
  if (!ok) {
    throw PreferencesValueError("preference " + key.toStdString() + " is not an integer");
  }
  return value;
}

void PreferencesStore::setText(const QString& key, const QString& value) {
  if (isOpen()) {
    settings_->setValue(key, value);
  }
}

void PreferencesStore::setInteger(const QString& key, qint64 value) {
  if (isOpen()) {
    settings_->setValue(key, value);
  }
}

void PreferencesStore::remove(const QString& key) {
  if (isOpen()) {
    settings_->remove(key);
  }
}

void PreferencesStore::sync() {
  if (isOpen()) {
    settings_->sync();
  }
}

QString defaultPreferencesPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/lirafon.ini");
}

PreferencesStore& openPreferencesStore(const QString& filePath) {
  auto& store = processStore();
  store.reset();
  store = std::make_unique<PreferencesStore>(filePath);
  return *store;
}

PreferencesStore& preferencesStore() {
  auto& store = processStore();
  if (!store) {
    store = std::make_unique<PreferencesStore>(defaultPreferencesPath());
  }
  return *store;
}

}  // namespace lirafon
