#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace lirafon {

using OrderedJson = nlohmann::ordered_json;

// Strict member access for the JSON readers: a required member that is missing or of another
// type, and an optional member of another type, throw RecordReadError naming the record.
class JsonReader {
 public:
  // Throws when `object` is not a JSON object.
  JsonReader(const OrderedJson& object, const char* record);

  bool has(const char* member) const;  // present and not null

  QString text(const char* member) const;
  std::optional<QString> optionalText(const char* member) const;
  QString textOr(const char* member, const QString& fallback) const;
  qint64 integer(const char* member) const;
  std::optional<qint64> optionalInteger(const char* member) const;
  bool boolean(const char* member) const;
  const OrderedJson& object(const char* member) const;
  const OrderedJson* optionalObject(const char* member) const;
  const OrderedJson& array(const char* member) const;
  const OrderedJson* optionalArray(const char* member) const;
  // The member as it is, or nullptr when missing.
  const OrderedJson* raw(const char* member) const;

  [[noreturn]] void fail(const char* member, const char* expected) const;

 private:
  const OrderedJson& object_;
  const char* record_;
};

QString qStringOf(const OrderedJson& text);
OrderedJson jsonOf(const QString& text);
OrderedJson jsonOf(const std::optional<QString>& text);

}  // namespace lirafon
