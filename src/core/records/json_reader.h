#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/enums.h"

namespace lirafon {

using OrderedJson = nlohmann::ordered_json;

// Strict member access for the JSON readers: a required member that is missing or of another
// type, and an optional member of another type, throw RecordReadError naming the record.
// A member that is null counts as missing: the optional accessors and those taking a fallback
// give none or the fallback for it.
class JsonReader {
 public:
  // Throws when `object` is not a JSON object.
  JsonReader(const OrderedJson& object, const char* record);

  bool has(const char* member) const;  // present and not null

  QString text(const char* member) const;
  std::optional<QString> optionalText(const char* member) const;
  QString textOr(const char* member, const QString& fallback) const;
  std::optional<QStringList> optionalTextList(const char* member) const;
  qint64 integer(const char* member) const;
  std::optional<qint64> optionalInteger(const char* member) const;
  qint64 int64Or(const char* member, qint64 fallback) const;
  // The int forms fail on a value outside the int range instead of narrowing it.
  std::optional<int> optionalInt(const char* member) const;
  int intOr(const char* member, int fallback) const;
  std::optional<QList<int>> optionalIntList(const char* member) const;
  // JSON doubles only: a JSON integer fails, so that what the writer wrote is what is read.
  double doubleOr(const char* member, double fallback) const;
  std::optional<double> optionalDouble(const char* member) const;
  // Any JSON number, turned into a double.
  std::optional<double> optionalNumber(const char* member) const;
  // The member's text form parsed as a number: accepts JSON integers, doubles and numeric texts.
  double doubleFromText(const char* member, double fallback) const;
  int intFromText(const char* member, int fallback) const;
  bool boolean(const char* member) const;
  std::optional<bool> optionalBool(const char* member) const;
  bool boolOr(const char* member, bool fallback) const;
  // Milliseconds since the epoch, held as local time.
  std::optional<QDateTime> optionalEpochMillis(const char* member) const;
  // The same when the member is an integer within the range of a date, else none (never throws).
  std::optional<QDateTime> epochMillisIfAny(const char* member) const;
  const OrderedJson& object(const char* member) const;
  const OrderedJson* optionalObject(const char* member) const;
  // The member, or an empty object when it is missing.
  const OrderedJson& objectOr(const char* member) const;
  const OrderedJson& array(const char* member) const;
  const OrderedJson* optionalArray(const char* member) const;
  // The member as it is, or nullptr when missing.
  const OrderedJson* raw(const char* member) const;

  // The enumerator at the member's index.
  template <typename E>
  E enumOr(const char* member, E fallback) const {
    return has(member) ? enumFromIndex<E>(integer(member)) : fallback;
  }

  [[noreturn]] void fail(const char* member, const char* expected) const;

 private:
  [[noreturn]] void failRange(const char* member) const;
  int narrowed(const char* member, qint64 value) const;
  QString numberText(const char* member) const;

  const OrderedJson& object_;
  const char* record_;
};

QString qStringOf(const OrderedJson& text);
OrderedJson jsonOf(const QString& text);
OrderedJson jsonOf(const std::optional<QString>& text);

}  // namespace lirafon
