#include "core/records/row_value.h"

#include "core/records/json_reader.h"
#include "core/records/record_read_error.h"

#include <limits>

namespace lirafon {
namespace {

OrderedJson jsonOfVariant(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return nullptr;
  switch (value.typeId()) {
    case QMetaType::QString:
      return jsonOf(value.toString());
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    default:
      return value.toLongLong();
  }
}

QVariant variantOfJson(const OrderedJson& value) {
  switch (value.type()) {
    case OrderedJson::value_t::null:
      return {};
    case OrderedJson::value_t::string:
      return qStringOf(value);
    case OrderedJson::value_t::boolean:
      return value.get<bool>();
    case OrderedJson::value_t::number_integer:
      return QVariant::fromValue(value.get<qint64>());
    case OrderedJson::value_t::number_unsigned:
      // One above the signed range stays unsigned, for the row reader to refuse: as qint64 it
      // would wrap to a negative number.
      if (value.get<quint64>() > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
        return QVariant::fromValue(value.get<quint64>());
      }
      return QVariant::fromValue(value.get<qint64>());
    case OrderedJson::value_t::number_float:
      return value.get<double>();
    case OrderedJson::value_t::object:
      return QVariantMap();
    default:
      return QVariantList();
  }
}

}  // namespace

RowMap rowMapOf(const RowColumns& columns) {
  RowMap row;
  for (const auto& [name, value] : columns) row.insert(name, value);
  return row;
}

OrderedJson jsonOfRow(const RowColumns& columns) {
  OrderedJson json = OrderedJson::object();
  for (const auto& [name, value] : columns) json[name.toStdString()] = jsonOfVariant(value);
  return json;
}

RowMap rowMapOfJson(const OrderedJson& object, const char* record) {
  if (!object.is_object()) {
    throw RecordReadError(std::string(record) + " must be a JSON object, found " +
                          object.type_name());
  }
  RowMap row;
  for (const auto& [name, value] : object.items()) {
    row.insert(QString::fromStdString(name), variantOfJson(value));
  }
  return row;
}

}  // namespace lirafon
