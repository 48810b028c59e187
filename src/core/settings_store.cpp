/*
 * Moves settings groups between JSON and the text held by the preferences store, and keeps the
 * configuration version beside them. Errors from decoding and from the store leave here as
 * SettingsDecodeError, so callers have one type to catch.
 */
#include "core/settings_store.h"

#include "core/json_decode.h"
#include "core/preferences_store.h"

#include <limits>

namespace lirafon {
namespace {

const QString versionKey = QStringLiteral("version");

}  // namespace

void saveSettings(const QString& key, const nlohmann::ordered_json& group) {
  PreferencesStore& store = preferencesStore();
  if (!store.isOpen()) {
    return;
  }
  // Compact output with non-ASCII text left as it is. The replace handler puts U+FFFD in place of
  // invalid UTF-8, where the default handler would throw and lose the save.
  const std::string text = group.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  store.setText(key, QString::fromStdString(text));
}

std::optional<nlohmann::ordered_json> loadSettingsMap(const QString& key) {
  const std::optional<QString> text = preferencesStore().text(key);
  // Empty text is not a JSON document, so it counts as nothing stored instead of reaching the
  // decoder.
  if (!text || text->isEmpty()) {
    return std::nullopt;
  }
  nlohmann::ordered_json map;
  try {
    map = decodeJson(text->toStdString());
  } catch (const DocumentDecodeError& error) {
    throw SettingsDecodeError("settings " + key.toStdString() + ": " + error.what());
  }
  // Texts such as [] or 3 are valid JSON but have no named members for a group's reader.
  if (!map.is_object()) {
    throw SettingsDecodeError("settings " + key.toStdString() + " are not a JSON object");
  }
  return map;
}

int configVersion() {
  qint64 version = 0;
  try {
    version = preferencesStore().integer(versionKey).value_or(0);
  } catch (const PreferencesValueError& error) {
    throw SettingsDecodeError(error.what());
  }
  // Narrowed silently, 4294967297 would read as version 1 and skip a migration.
  if (version < std::numeric_limits<int>::min() || version > std::numeric_limits<int>::max()) {
    throw SettingsDecodeError("the stored configuration version is out of range");
  }
  return static_cast<int>(version);
}

void saveConfigVersion(int version) {
  preferencesStore().setInteger(versionKey, version);
}

}  // namespace lirafon
