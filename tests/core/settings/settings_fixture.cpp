/*
 * Builds the surroundings that settings tests run in and gives them ways to plant and inspect
 * stored data. The preferences store, secret store, logger and settings object are reached through
 * global functions, so SetUp replaces them before a test uses any helper. Secret access and
 * loading are coroutines that the helpers wait for, so their results are ready on return.
 */
#include "settings_fixture.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include "core/logger.h"
#include "core/memory_secret_store.h"
#include "core/preferences_store.h"
#include "core/settings/app_settings.h"
#include "core/settings/load_settings.h"

namespace lirafon::testing {

void SettingsTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  // The folder is created before the logger is pointed at it.
  QDir(dir_.path()).mkpath("logs");
  installLogger({dir_.filePath("logs"), true});
  openPreferencesStore(dir_.filePath("lirafon.ini"));
  setSecretStore(std::make_unique<MemorySecretStore>());
  appSettings() = AppSettings();
}

void SettingsTest::TearDown() {
  appSettings() = AppSettings();
  flushLogs();
}

void SettingsTest::storeText(const QString& key, const QString& text) {
  preferencesStore().setText(key, text);
}

void SettingsTest::storeJson(const QString& key, const Json& json) {
  storeText(key, QString::fromStdString(json.dump()));
}

std::optional<QString> SettingsTest::storedText(const QString& key) const {
  return preferencesStore().text(key);
}

std::optional<Json> SettingsTest::storedJson(const QString& key) const {
  const std::optional<QString> text = storedText(key);
  if (!text) {
    return std::nullopt;
  }
  // A missing key has already returned nullopt; malformed text throws here.
  return Json::parse(text->toStdString());
}

QString SettingsTest::settingsFileText() const {
  // Pending changes go to disk first, since the file is read directly and not through the store.
  preferencesStore().sync();
  QFile file(preferencesStore().filePath());
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

std::optional<QString> SettingsTest::secret(const QString& key) const {
  return QCoro::waitFor(secretStore()->read(key));
}

void SettingsTest::putSecret(const QString& key, const QString& value) {
  QCoro::waitFor(secretStore()->store(key, value));
}

QString SettingsTest::logText() const {
  // Lines still buffered would be missing from the files read below.
  flushLogs();
  QString text;
  for (const QFileInfo& entry : QDir(dir_.filePath("logs")).entryInfoList(QDir::Files)) {
    QFile file(entry.filePath());
    if (file.open(QIODevice::ReadOnly)) {
      text += QString::fromUtf8(file.readAll());
    }
  }
  return text;
}

void SettingsTest::load() {
  QCoro::waitFor(loadSettings());
}

Json parsedJson(const char* text) {
  return Json::parse(text);
}

}  // namespace lirafon::testing
