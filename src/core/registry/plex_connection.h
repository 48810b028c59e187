#pragma once

#include <QString>

#include "core/records/json_reader.h"

namespace lirafon {

// One address of a Plex server resource.
struct PlexConnection {
  QString protocol;
  QString address;
  qint64 port = 0;
  QString uri;  // the connection's HTTPS address
  bool local = false;
  bool relay = false;
  bool ipv6 = false;

  // "http://" + address + ":" + port, an IPv6 address in brackets. Not stored.
  QString httpUrl() const;

  OrderedJson toJson() const;
  static PlexConnection fromJson(const OrderedJson& json);
};

}  // namespace lirafon
