#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace lirafon {

// A stored settings text that is not a JSON object (malformed, nested too deep, holding a
// number out of range) or a version that is not an integer. The text never quotes the stored
// value, which may hold a secret.
class SettingsDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The configuration version the program writes.
inline constexpr int currentConfigVersion = 1;

// Stores the group (a JSON object) as its compact JSON text under the key of the preferences
// store. Fire-and-forget: a read right after it sees the new text. Nothing when the store is
// not open.
void saveSettings(const QString& key, const nlohmann::ordered_json& group);

// The JSON object stored under the key; nothing when the store is not open, the key is absent
// or its text is empty. Throws SettingsDecodeError for text that is not a JSON object.
std::optional<nlohmann::ordered_json> loadSettingsMap(const QString& key);

// `loadSettingsMap` of the key handed to the group's reader; nothing when nothing is stored.
// A JSON library error inside the reader becomes a SettingsDecodeError, since the library's own
// texts quote the values they fail on.
template <typename Reader>
auto loadSettingsGroup(const QString& key, Reader&& reader)
    -> std::optional<decltype(reader(std::declval<const nlohmann::ordered_json&>()))> {
  const auto map = loadSettingsMap(key);
  if (!map) {
    return std::nullopt;
  }
  try {
    return reader(*map);
  } catch (const nlohmann::json::exception&) {
    throw SettingsDecodeError("settings " + key.toStdString() + " hold a value of an unreadable kind");
  }
}

// The integer under "version"; 0 when the store is not open or the key is absent.
// Throws SettingsDecodeError when the stored value is not an integer.
int configVersion();

// Sets "version" to the given configuration version (the one held by the loaded settings).
void saveConfigVersion(int version);

}  // namespace lirafon
