#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include "core/records/json_reader.h"
#include "core/registry/host_info.h"

namespace lirafon {

// What one QuickConnect directory reply says about a DiskStation: its addresses (each
// "http://" + address + ":" + port + "/", empty or none when the reply gave none), the
// control host that hands out tunnels, or another directory host to ask instead.
struct QuickConnectInfo {
  QString lanUrl;
  QString wanUrl;
  std::optional<QString> ipv6Url;
  std::optional<QString> relayUrl;
  QString controlHost;
  std::optional<QString> siteHost;

  // A reply of a connected server ("server"/"ds_state" "CONNECTED", with "service" and
  // "env"): LAN from the first interface, WAN from "external", IPv6 from the first interface's
  // first entry of "addr_type" 0, relay from "relay_ip"/"relay_port", the others on
  // "service"/"port" (5000 when absent). Otherwise the first entry of "sites", if any.
  // RecordReadError when the reply is not an object or a member it reads is of another type.
  static QuickConnectInfo fromReply(const OrderedJson& reply);

  // LAN, WAN, IPv6, relay, in that order; an address the reply did not give is left out.
  QList<HostInfo> candidateHosts() const;
};

// Whether a "sites" entry of a directory reply may be asked next: a bare host name (a port
// allowed) inside the directory's own domain, the directory host with its first label dropped
// ("global.quickconnect.to" → any host of "quickconnect.to"); for a directory named by an IP
// address, that same address only.
bool isDirectorySite(const QString& site, const QUrl& directory);

}  // namespace lirafon
