/*
 * Reads a QuickConnect directory reply into base addresses and judges which further directory host
 * may be asked. QuickConnectInfo::fromReply takes addresses only when isConnected accepts the
 * reply; otherwise it yields at most a site, which it stores unchecked. The caller therefore has
 * to pass that site through isDirectorySite before asking it. candidateHosts lists whatever
 * addresses were found, in a fixed order.
 */
#include "servers/audiostation/quick_connect_info.h"

#include <QHostAddress>

namespace lirafon {

namespace {

constexpr qint64 kDefaultPort = 5000;

QString addressUrl(const QString& address, qint64 port) {
  return QStringLiteral("http://%1:%2/").arg(address).arg(port);
}

// Empty when the reply names no address.
QString addressUrlOf(const std::optional<QString>& address, qint64 port) {
  return address && !address->isEmpty() ? addressUrl(*address, port) : QString();
}

// The first entry of type 0 decides: when its address is empty the result is none, and later
// entries are not tried. An entry without "addr_type" reads as -1 and is passed over.
std::optional<QString> ipv6UrlOf(const JsonReader& interface, qint64 port) {
  const OrderedJson* entries = interface.optionalArray("ipv6");
  if (entries == nullptr) {
    return std::nullopt;
  }
  for (const OrderedJson& entry : *entries) {
    const JsonReader address(entry, "QuickConnect ipv6 entry");
    if (address.int64Or("addr_type", -1) == 0) {
      const QString text = address.textOr("address", QString());
      if (text.isEmpty()) {
        return std::nullopt;
      }
      return QStringLiteral("http://[%1]:%2/").arg(text).arg(port);
    }
  }
  return std::nullopt;
}

void readConnectedServer(const JsonReader& server, const JsonReader& service, const JsonReader& env,
                         QuickConnectInfo& info) {
  const qint64 port = service.int64Or("port", kDefaultPort);
  const std::optional<QString> relayIp = service.optionalText("relay_ip");
  const std::optional<qint64> relayPort = service.optionalInteger("relay_port");
  // The relay needs its own port; unlike the other addresses it does not fall back to the service
  // port, so a relay address without a port is dropped.
  if (relayIp && !relayIp->isEmpty() && relayPort) {
    info.relayUrl = addressUrl(*relayIp, *relayPort);
  }
  if (const OrderedJson* external = server.optionalObject("external")) {
    info.wanUrl = addressUrlOf(JsonReader(*external, "QuickConnect external").optionalText("ip"), port);
  }
  const OrderedJson* interfaces = server.optionalArray("interface");
  if (interfaces != nullptr && !interfaces->empty()) {
    const JsonReader first(interfaces->front(), "QuickConnect interface");
    info.lanUrl = addressUrlOf(first.optionalText("ip"), port);
    info.ipv6Url = ipv6UrlOf(first, port);
  }
  info.controlHost = env.textOr("control_host", QString());
}

// All three members must be present because fromReply reads each of them as an object once this
// returns true.
bool isConnected(const JsonReader& reply) {
  if (!reply.has("server") || !reply.has("service") || !reply.has("env")) {
    return false;
  }
  const JsonReader server(reply.object("server"), "QuickConnect server");
  return server.optionalText("ds_state") == u"CONNECTED";
}

// "global.quickconnect.to" → "quickconnect.to"; a two-label name is its own domain.
QString domainOf(const QString& host) {
  const qsizetype dot = host.indexOf(QLatin1Char('.'));
  const bool hasParent = dot >= 0 && host.indexOf(QLatin1Char('.'), dot + 1) >= 0;
  return hasParent ? host.mid(dot + 1) : host;
}

}  // namespace

QuickConnectInfo QuickConnectInfo::fromReply(const OrderedJson& reply) {
  const JsonReader reader(reply, "QuickConnect reply");
  QuickConnectInfo info;
  if (isConnected(reader)) {
    readConnectedServer(JsonReader(reader.object("server"), "QuickConnect server"),
                        JsonReader(reader.object("service"), "QuickConnect service"),
                        JsonReader(reader.object("env"), "QuickConnect env"), info);
    return info;
  }
  const std::optional<QStringList> sites = reader.optionalTextList("sites");
  if (sites && !sites->isEmpty()) {
    info.siteHost = sites->first();
  }
  return info;
}

QList<HostInfo> QuickConnectInfo::candidateHosts() const {
  QList<HostInfo> hosts;
  // The plain strings are wrapped so that all four share one type in the list; the test below then
  // drops both absent and empty ones.
  for (const std::optional<QString>& url : {std::optional<QString>(lanUrl), std::optional<QString>(wanUrl),
                                            ipv6Url, relayUrl}) {
    if (url && !url->isEmpty()) {
      hosts.append(HostInfo{*url, false});
    }
  }
  return hosts;
}

bool isDirectorySite(const QString& site, const QUrl& directory) {
  const QUrl url(QStringLiteral("https://") + site + QLatin1Char('/'), QUrl::StrictMode);
  const bool bareHost = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
                        url.path() == u"/" && !url.hasQuery() && !url.hasFragment();
  const QString directoryHost = directory.host();
  if (!bareHost || directoryHost.isEmpty()) {
    return false;
  }
  const QString host = url.host();
  if (!QHostAddress(directoryHost).isNull()) {
    return host == directoryHost;
  }
  const QString domain = domainOf(directoryHost);
  // The added dot keeps the match on a label boundary: "notquickconnect.to" ends with
  // "quickconnect.to" but not with ".quickconnect.to".
  return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

}  // namespace lirafon
