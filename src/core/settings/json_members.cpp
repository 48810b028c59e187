/*
 * Reads typed members out of a stored group and turns field values back into JSON. Each reader
 * goes through present, directly or by way of another reader, so missing and null count as the
 * same. The optional readers check the JSON type and throw SettingsReadError on a mismatch, and
 * the "Or" readers for plain values add a fallback on top of them. The writers at the end are the
 * counterpart, with none written as null.
 */
#include "core/settings/json_members.h"

#include <limits>

namespace lirafon::json_members {
namespace {

// The limit of an ECMAScript date, the range the stored millisecond times were written in.
constexpr qint64 maxEpochMillis = 8'640'000'000'000'000LL;

// The message names the member and the JSON type found but not the value, so stored content does
// not end up in the error text.
[[noreturn]] void fail(const char* name, const char* expected, const Json& value) {
  throw SettingsReadError(std::string("settings member \"") + name + "\" must be " + expected +
                          ", found " + value.type_name());
}

QString toQString(const std::string& text) {
  return QString::fromStdString(text);
}

// Brings both accepted forms to one text for the parsers: the string "12" stays 12, and the number
// 12.5 is dumped as 12.5.
std::string numberText(const char* name, const Json& value) {
  if (value.is_string()) {
    return value.get<std::string>();
  }
  if (value.is_number()) {
    return value.dump();
  }
  fail(name, "a number or a numeric text", value);
}

}  // namespace

// The pointer refers into the map, so it holds only while the map lives and is not changed. A map
// that is not an object finds nothing, and its members then read as missing.
const Json* present(const Json& map, const char* name) {
  const auto it = map.find(name);
  if (it == map.end() || it->is_null()) {
    return nullptr;
  }
  return &*it;
}

bool boolOr(const Json& map, const char* name, bool fallback) {
  return optionalBool(map, name).value_or(fallback);
}

// No conversion takes place: 1, 0 and "true" fail the read.
std::optional<bool> optionalBool(const Json& map, const char* name) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_boolean()) {
    fail(name, "a bool", *value);
  }
  return value->get<bool>();
}

// Reads in 64 bits first so that the range can be checked before narrowing: 3000000000 throws
// instead of turning into a negative int.
int intOr(const Json& map, const char* name, int fallback) {
  const qint64 value = int64Or(map, name, fallback);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    throw SettingsReadError(std::string("settings member \"") + name + "\" is out of range");
  }
  return static_cast<int>(value);
}

qint64 int64Or(const Json& map, const char* name, qint64 fallback) {
  return optionalInt64(map, name).value_or(fallback);
}

std::optional<qint64> optionalInt64(const Json& map, const char* name) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return std::nullopt;
  }
  // The library holds non-negative parsed integers as unsigned. Without this check
  // 9223372036854775808, one above the signed limit, would come out negative from the conversion
  // below.
  if (value->is_number_unsigned() &&
      value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
    throw SettingsReadError(std::string("settings member \"") + name + "\" is out of range");
  }
  if (!value->is_number_integer()) {
    fail(name, "an integer", *value);
  }
  return value->get<qint64>();
}

double doubleOr(const Json& map, const char* name, double fallback) {
  return optionalDouble(map, name).value_or(fallback);
}

// A stored 3 fails and 3.0 passes. A double of 3 is dumped as 3.0, so written values keep the form
// this check needs.
std::optional<double> optionalDouble(const Json& map, const char* name) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_number_float()) {
    fail(name, "a double", *value);
  }
  return value->get<double>();
}

std::optional<double> optionalNumber(const Json& map, const char* name) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_number()) {
    fail(name, "a number", *value);
  }
  return value->get<double>();
}

// Blanks around the text are dropped, so " 1.5 " gives 1.5. A text that is present but does not
// parse, the empty one included, throws instead of taking the fallback.
double doubleFromText(const Json& map, const char* name, double fallback) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return fallback;
  }
  bool ok = false;
  const double parsed = toQString(numberText(name, *value)).trimmed().toDouble(&ok);
  if (!ok) {
    fail(name, "a number", *value);
  }
  return parsed;
}

int intFromText(const Json& map, const char* name, int fallback) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return fallback;
  }
  bool ok = false;
  // A stored 3.0 fails here, because its text form "3.0" is not an integer text; 3 and "3" both
  // give 3.
  const int parsed = toQString(numberText(name, *value)).trimmed().toInt(&ok);
  if (!ok) {
    fail(name, "an integer", *value);
  }
  return parsed;
}

// An empty text is a value, not none, so textOr returns it rather than the fallback and
// requiredText accepts it.
std::optional<QString> optionalText(const Json& map, const char* name) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_string()) {
    fail(name, "a text", *value);
  }
  return toQString(value->get<std::string>());
}

QString requiredText(const Json& map, const char* name) {
  std::optional<QString> value = optionalText(map, name);
  if (!value) {
    throw SettingsReadError(std::string("settings member \"") + name + "\" is required");
  }
  return *value;
}

QString textOr(const Json& map, const char* name, const QString& fallback) {
  return optionalText(map, name).value_or(fallback);
}

// An empty array gives an empty list, which stays apart from none. One item of another type, null
// included, fails the whole list; the error then names that item's type.
std::optional<QStringList> optionalTextList(const Json& map, const char* name) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_array()) {
    fail(name, "a list of texts", *value);
  }
  QStringList items;
  for (const Json& item : *value) {
    if (!item.is_string()) {
      fail(name, "a list of texts", item);
    }
    items.append(toQString(item.get<std::string>()));
  }
  return items;
}

// Returns a copy, so the caller may change it without touching the stored group.
Json objectOr(const Json& map, const char* name) {
  const Json* value = present(map, name);
  if (value == nullptr) {
    return Json::object();
  }
  if (!value->is_object()) {
    fail(name, "an object", *value);
  }
  return *value;
}

std::optional<QDateTime> optionalEpochMillis(const Json& map, const char* name) {
  const std::optional<qint64> millis = optionalInt64(map, name);
  if (!millis) {
    return std::nullopt;
  }
  // Both limits are themselves accepted. The check comes before the conversion, so no date is
  // built from a number outside the range.
  if (*millis < -maxEpochMillis || *millis > maxEpochMillis) {
    throw SettingsReadError(std::string("settings member \"") + name + "\" is out of range");
  }
  return QDateTime::fromMSecsSinceEpoch(*millis);
}

Json text(const std::optional<QString>& value) {
  return value ? text(*value) : Json();
}

Json text(const QString& value) {
  return value.toStdString();
}

Json textList(const std::optional<QStringList>& value) {
  if (!value) {
    return Json();
  }
  Json items = Json::array();
  for (const QString& item : *value) {
    items.push_back(item.toStdString());
  }
  return items;
}

// The library dumps a double that is not finite as null, so such a value reads back as none.
Json number(const std::optional<double>& value) {
  return value ? Json(*value) : Json();
}

Json number(const std::optional<qint64>& value) {
  return value ? Json(*value) : Json();
}

Json flag(const std::optional<bool>& value) {
  return value ? Json(*value) : Json();
}

// Milliseconds count from the epoch in UTC, so the number does not depend on the time zone the
// value is held in.
Json epochMillis(const std::optional<QDateTime>& value) {
  return value ? Json(value->toMSecsSinceEpoch()) : Json();
}

}  // namespace lirafon::json_members
