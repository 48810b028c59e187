#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/enums.h"
#include "core/records/json_reader.h"

namespace lirafon {

using Json = OrderedJson;

// Writing members of a stored group; a value that is none is written as null.
namespace json_writers {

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

}  // namespace json_writers
}  // namespace lirafon
