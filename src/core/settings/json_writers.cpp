/*
 * Turns field values into the JSON members that the settings groups' toJson methods assemble. None
 * becomes a default-built Json, which is null, while an empty text or list keeps its own type.
 */
#include "core/settings/json_writers.h"

namespace lirafon::json_writers {

// The unwrapped value picks the plain QString overload below, so this does not call itself.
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

Json number(const std::optional<double>& value) {
  return value ? Json(*value) : Json();
}

Json number(const std::optional<qint64>& value) {
  return value ? Json(*value) : Json();
}

Json flag(const std::optional<bool>& value) {
  return value ? Json(*value) : Json();
}

Json epochMillis(const std::optional<QDateTime>& value) {
  return value ? Json(value->toMSecsSinceEpoch()) : Json();
}

}  // namespace lirafon::json_writers
