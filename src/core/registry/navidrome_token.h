#pragma once

#include <QString>

#include "core/records/json_reader.h"

namespace lirafon {

// The Navidrome sign-in answer. `token` and `subsonicToken` are secrets: the stored JSON holds
// null in their place and the secure store holds the values.
struct NavidromeToken {
  QString id;
  bool isAdmin = false;
  QString name;
  QString subsonicSalt;
  QString subsonicToken;
  QString token;
  QString username;

  OrderedJson toJson() const;
  // Every member is required, except that the two secrets may be null (then empty until the
  // secure store fills them).
  static NavidromeToken fromJson(const OrderedJson& json);
};

}  // namespace lirafon
