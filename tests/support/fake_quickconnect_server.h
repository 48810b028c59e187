#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

#include "support/fake_http_server.h"

namespace lirafon::testing {

// What a directory reply tells of one DiskStation.
struct QuickConnectServer {
  QString lanIp;
  QString wanIp;
  // None: the reply leaves "service"/"port" out.
  std::optional<int> port = 5000;
  std::optional<QString> relayIp;
  int relayPort = 0;
  // An "addr_type" 0 address of the first interface.
  std::optional<QString> ipv6;
  QString controlHost;
};

// A QuickConnect directory (and control host) on the loopback fake: answers POST "/Serv.php"
// with the scripted reply for the command and the QuickConnect id, and an unknown id like the
// real directory does (errno 4, nothing else). It checks what the client sends: a JSON object
// with "version" "1", "id" "dsm", "serverID", and for "get_server_info" "get_ca_fingerprints"
// true, for "request_tunnel" "platform"; everything wrong is listed in `problems`.
class FakeQuickConnectServer {
 public:
  using Json = nlohmann::ordered_json;

  FakeQuickConnectServer();

  // "http://127.0.0.1:<port>/" and "127.0.0.1:<port>".
  QString baseUrl() const { return http_.baseUrl(); }
  QString host() const;
  FakeHttpServer& http() { return http_; }

  void serverInfo(const QString& serverId, Json reply);
  void tunnel(const QString& serverId, Json reply);

  static Json connectedReply(const QuickConnectServer& server);
  static Json sitesReply(const QStringList& sites);

  // The JSON bodies received, in order.
  QList<Json> commands() const;
  const QStringList& problems() const { return problems_; }

 private:
  FakeAnswer reply(const ReceivedRequest& request);

  FakeHttpServer http_;
  QHash<QString, Json> replies_;
  QStringList problems_;
};

}  // namespace lirafon::testing
