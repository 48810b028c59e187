#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "core/records/json_reader.h"
#include "core/registry/plex_connection.h"

namespace lirafon {

// One server device of a Plex account. `accessToken` is a secret: the stored JSON holds null
// in its place.
struct PlexResource {
  QString accessToken;
  bool relay = false;
  bool owned = false;
  QString clientIdentifier;
  QString name;
  QString sourceTitle;
  QString provides;
  QDateTime createdAt;
  QString device;
  QString product;
  QString productVersion;
  QString platform;
  QString platformVersion;
  bool httpsRequired = false;
  QDateTime lastSeenAt;
  QString ownerId;
  bool home = false;
  bool presence = false;
  bool dnsRebindingProtection = false;
  bool natLoopbackSupported = false;
  bool publicAddressMatches = false;
  QList<PlexConnection> connections;

  // The two dates as milliseconds since the epoch.
  OrderedJson toJson() const;
  // Every member is required except "connections" (empty when missing); the access token may
  // be null.
  static PlexResource fromJson(const OrderedJson& json);
};

}  // namespace lirafon
