#include "core/records/json_reader.h"

#include "core/records/record_read_error.h"

namespace lirafon {

JsonReader::JsonReader(const OrderedJson& object, const char* record)
    : object_(object), record_(record) {
  if (!object_.is_object()) {
    throw RecordReadError(std::string(record_) + " must be a JSON object, found " +
                          object_.type_name());
  }
}

void JsonReader::fail(const char* member, const char* expected) const {
  const OrderedJson* value = raw(member);
  throw RecordReadError(std::string(record_) + ": member \"" + member + "\" must be " + expected +
                        ", found " + (value ? value->type_name() : "nothing"));
}

const OrderedJson* JsonReader::raw(const char* member) const {
  const auto it = object_.find(member);
  return it == object_.end() ? nullptr : &*it;
}

bool JsonReader::has(const char* member) const {
  const OrderedJson* value = raw(member);
  return value && !value->is_null();
}

QString JsonReader::text(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_string()) fail(member, "a text");
  return qStringOf(*value);
}

std::optional<QString> JsonReader::optionalText(const char* member) const {
  if (!has(member)) return std::nullopt;
  return text(member);
}

QString JsonReader::textOr(const char* member, const QString& fallback) const {
  return optionalText(member).value_or(fallback);
}

qint64 JsonReader::integer(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_number_integer()) fail(member, "an integer");
  return value->get<qint64>();
}

std::optional<qint64> JsonReader::optionalInteger(const char* member) const {
  if (!has(member)) return std::nullopt;
  return integer(member);
}

bool JsonReader::boolean(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_boolean()) fail(member, "a boolean");
  return value->get<bool>();
}

const OrderedJson& JsonReader::object(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_object()) fail(member, "an object");
  return *value;
}

const OrderedJson* JsonReader::optionalObject(const char* member) const {
  return has(member) ? &object(member) : nullptr;
}

const OrderedJson& JsonReader::array(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_array()) fail(member, "an array");
  return *value;
}

const OrderedJson* JsonReader::optionalArray(const char* member) const {
  return has(member) ? &array(member) : nullptr;
}

QString qStringOf(const OrderedJson& text) {
  return QString::fromStdString(text.get_ref<const std::string&>());
}

OrderedJson jsonOf(const QString& text) {
  return text.toStdString();
}

OrderedJson jsonOf(const std::optional<QString>& text) {
  return text ? jsonOf(*text) : OrderedJson();
}

}  // namespace lirafon
