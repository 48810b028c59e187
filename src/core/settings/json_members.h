#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

#include "core/enums.h"

namespace lirafon {

using Json = nlohmann::ordered_json;

// A stored group whose member is of another type than its field, or a required member missing.
class SettingsReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reading members of a stored group. A member that is missing or null takes the fallback;
// a present member of another type fails the read.
namespace json_members {

const Json* present(const Json& map, const char* name);
bool boolOr(const Json& map, const char* name, bool fallback);
std::optional<bool> optionalBool(const Json& map, const char* name);
int intOr(const Json& map, const char* name, int fallback);
qint64 int64Or(const Json& map, const char* name, qint64 fallback);
std::optional<qint64> optionalInt64(const Json& map, const char* name);
// JSON doubles only: a JSON integer fails, so that what the writer wrote is what is read.
double doubleOr(const Json& map, const char* name, double fallback);
std::optional<double> optionalDouble(const Json& map, const char* name);
// Any JSON number, turned into a double.
std::optional<double> optionalNumber(const Json& map, const char* name);
// The member's text form parsed as a number: accepts JSON integers, doubles and numeric texts.
double doubleFromText(const Json& map, const char* name, double fallback);
int intFromText(const Json& map, const char* name, int fallback);
std::optional<QString> optionalText(const Json& map, const char* name);
QString requiredText(const Json& map, const char* name);
QString textOr(const Json& map, const char* name, const QString& fallback);
std::optional<QStringList> optionalTextList(const Json& map, const char* name);
Json objectOr(const Json& map, const char* name);
// Milliseconds since the epoch, held as local time.
std::optional<QDateTime> optionalEpochMillis(const Json& map, const char* name);

template <typename E>
E enumOr(const Json& map, const char* name, E fallback) {
  if (present(map, name) == nullptr) {
    return fallback;
  }
  return enumFromIndex<E>(int64Or(map, name, 0));
}

Json text(const std::optional<QString>& value);
Json text(const QString& value);
Json textList(const std::optional<QStringList>& value);
Json number(const std::optional<double>& value);
Json number(const std::optional<qint64>& value);
Json flag(const std::optional<bool>& value);
Json epochMillis(const std::optional<QDateTime>& value);

template <typename E>
Json index(E value) {
  return enumIndex(value);
}

}  // namespace json_members
}  // namespace lirafon
