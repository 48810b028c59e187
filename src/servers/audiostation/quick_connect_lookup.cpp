/*
 * Asks a QuickConnect directory, by JSON POST requests, where a server can be reached.
 * lookupQuickConnect lets followSites go from host to host until a reply names no further site,
 * then asks that reply's control host for a tunnel if it brought no relay. Server queries and
 * tunnel requests both pass through askDirectory and are read by the same parser. Inside, failures
 * travel as exceptions; the two public coroutines turn them into an empty result and a console
 * line.
 */
#include "servers/audiostation/quick_connect_lookup.h"

#include <QDebug>

#include <stdexcept>

#include "servers/audiostation/audio_station_envelope.h"
#include "servers/auth_data.h"
#include "servers/http_client.h"

namespace lirafon {

namespace {

using Json = nlohmann::ordered_json;

// The directory's scheme is kept for each host, so an https directory does not lead to a plain
// http request. `host` may carry a port.
QUrl endpointAt(const QUrl& directory, const QString& host) {
  return QUrl(directory.scheme() + QStringLiteral("://") + host + QStringLiteral("/Serv.php"));
}

// The arguments are taken by value: they live in the coroutine's frame and stay valid while it is
// suspended on the request.
QCoro::Task<QuickConnectInfo> askDirectory(QuickConnectRoute route, QUrl endpoint, Json body) {
  HttpRequest request;
  request.method = QStringLiteral("POST");
  request.url = std::move(endpoint);
  request.body = JsonBody(std::move(body));
  request.responseType = ResponseType::plain;
  request.extras = route.extras;
  auto sending = route.client->send(std::move(request));
  const HttpResponse response = co_await sending;
  co_return QuickConnectInfo::fromReply(answerJsonOf(response));
}

Json serverInfoQuery(const QString& qcId) {
  return Json{{"version", "1"},
              {"id", "dsm"},
              {"serverID", qcId.toStdString()},
              {"get_ca_fingerprints", true},
              {"command", "get_server_info"}};
}

Json tunnelQuery(const QString& qcId) {
  return Json{{"command", "request_tunnel"},
              {"id", "dsm"},
              {"version", "1"},
              {"serverID", qcId.toStdString()},
              {"platform", kClientPlatform.toStdString()}};
}

// The directory host to ask after `info`, or none when `info` ends the chain.
std::optional<QString> nextSite(const QuickConnectInfo& info, const QUrl& directory, int hops) {
  // This test comes before the hop limit, so a final reply is still accepted when the limit has
  // been reached.
  if (!info.siteHost) {
    return std::nullopt;
  }
  // With a limit of 3, the replies at hops 0, 1 and 2 may name a site; the fourth reply, at hop 3,
  // has to be the last or the lookup fails.
  if (hops >= kMaxQuickConnectSiteHops) {
    throw std::runtime_error("the directory sent more site redirections than are followed");
  }
  if (!isDirectorySite(*info.siteHost, directory)) {
    throw std::runtime_error("the directory named a site outside its own domain: " + info.siteHost->toStdString());
  }
  return info.siteHost;
}

QCoro::Task<QuickConnectInfo> followSites(QuickConnectRoute route, QString qcId) {
  // authority() keeps an explicit port of the directory, which host() would drop.
  QUrl endpoint = endpointAt(route.directory, route.directory.authority());
  for (int hops = 0;; ++hops) {
    auto asking = askDirectory(route, endpoint, serverInfoQuery(qcId));
    QuickConnectInfo info = co_await asking;
    const std::optional<QString> site = nextSite(info, route.directory, hops);
    if (!site) {
      co_return info;
    }
    endpoint = endpointAt(route.directory, *site);
  }
}

}  // namespace

QCoro::Task<std::optional<QuickConnectInfo>> lookupQuickConnect(QuickConnectRoute route, QString qcId) {
  std::optional<QuickConnectInfo> info;
  try {
    auto following = followSites(route, qcId);
    info = co_await following;
  } catch (const std::exception& error) {
    qDebug().noquote() << QStringLiteral("failed to get audio station info: ") + QString::fromUtf8(error.what());
    co_return std::nullopt;
  }
  // The tunnel reply replaces the first one entirely, LAN and WAN addresses included, and a failed
  // tunnel request makes the whole lookup none. A reply with neither a connected server nor a site
  // also comes here; its control host is empty, so it ends as none.
  if (!info->relayUrl) {
    auto tunnelling = requestQuickConnectTunnel(route, qcId, info->controlHost);
    info = co_await tunnelling;
  }
  co_return info;
}

QCoro::Task<std::optional<QuickConnectInfo>> requestQuickConnectTunnel(QuickConnectRoute route, QString qcId,
                                                                       QString controlHost) {
  qDebug().noquote() << QStringLiteral("request audio station proxy: ") + qcId;
  try {
    if (controlHost.isEmpty()) {
      throw std::runtime_error("the directory named no control host");
    }
    auto asking = askDirectory(route, endpointAt(route.directory, controlHost), tunnelQuery(qcId));
    std::optional<QuickConnectInfo> tunnel = co_await asking;
    // Any reply that could be read counts as success, even one that holds no address.
    co_return tunnel;
  } catch (const std::exception& error) {
    qDebug().noquote() << QStringLiteral("failed to request audio station proxy: ") +
                              QString::fromUtf8(error.what());
  }
  co_return std::nullopt;
}

}  // namespace lirafon
