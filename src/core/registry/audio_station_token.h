#pragma once

#include <QString>
#include <optional>

#include "core/records/json_reader.h"

namespace lirafon {

// An Audio Station session: the session id and the device token of a trusted device. Both are
// secrets: the stored JSON holds null in their place.
struct AudioStationToken {
  QString sid;
  std::optional<QString> did;

  OrderedJson toJson() const;
  static AudioStationToken fromJson(const OrderedJson& json);
};

}  // namespace lirafon
