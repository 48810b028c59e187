#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/records/row_reader.h"

namespace lirafon {

// The columns of a row in the order the program writes them; a JSON form keeps that order.
using RowColumns = QList<QPair<QString, QVariant>>;

template <typename T>
QVariant variantOf(const std::optional<T>& value) {
  return value ? QVariant::fromValue(*value) : QVariant();
}

RowMap rowMapOf(const RowColumns& columns);
// Texts, integers, reals and booleans as themselves, null QVariants as JSON null.
nlohmann::ordered_json jsonOfRow(const RowColumns& columns);
// The members of a JSON object as a row map: strings to texts, integers to qint64 (quint64
// above its range, which the row reader refuses), reals to doubles, null to a null QVariant;
// arrays and objects to values no column reader accepts.
RowMap rowMapOfJson(const nlohmann::ordered_json& object, const char* record);

}  // namespace lirafon
