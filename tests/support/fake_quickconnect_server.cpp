#include "support/fake_quickconnect_server.h"

namespace lirafon::testing {

namespace {

const QString kServerInfo = QStringLiteral("get_server_info");
const QString kTunnel = QStringLiteral("request_tunnel");

QString keyOf(const QString& command, const QString& serverId) {
  return command + QLatin1Char('/') + serverId;
}

QString textOf(const nlohmann::ordered_json& body, const char* member) {
  const auto it = body.find(member);
  return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

FakeQuickConnectServer::FakeQuickConnectServer() {
  http_.on(QStringLiteral("POST"), QStringLiteral("/Serv.php"),
           [this](const ReceivedRequest& request) { return reply(request); });
}

QString FakeQuickConnectServer::host() const {
  return QStringLiteral("127.0.0.1:%1").arg(http_.port());
}

void FakeQuickConnectServer::serverInfo(const QString& serverId, Json reply) {
  replies_.insert(keyOf(kServerInfo, serverId), std::move(reply));
}

void FakeQuickConnectServer::tunnel(const QString& serverId, Json reply) {
  replies_.insert(keyOf(kTunnel, serverId), std::move(reply));
}

FakeQuickConnectServer::Json FakeQuickConnectServer::connectedReply(const QuickConnectServer& server) {
  Json interface{{"ip", server.lanIp.toStdString()}, {"mask", "255.255.255.0"}, {"name", "eth0"}};
  Json ipv6 = Json::array({Json{{"addr_type", 32}, {"address", "fe80::211:32ff:fe00:1"}, {"prefix_length", 64}}});
  if (server.ipv6) {
    ipv6.push_back(Json{{"addr_type", 0}, {"address", server.ipv6->toStdString()}, {"prefix_length", 64}});
  }
  interface["ipv6"] = ipv6;
  Json service{{"pingpong", "CONNECTED"}, {"ext_port", 0}};
  if (server.port) {
    service["port"] = *server.port;
  }
  if (server.relayIp) {
    service["relay_ip"] = server.relayIp->toStdString();
    service["relay_port"] = server.relayPort;
  }
  return Json{{"command", "get_server_info"},
              {"env", {{"control_host", server.controlHost.toStdString()}, {"relay_region", "eu"}}},
              {"errno", 0},
              {"server",
               {{"ds_state", "CONNECTED"},
                {"external", {{"ip", server.wanIp.toStdString()}, {"ipv6", "::"}}},
                {"interface", Json::array({interface})},
                {"serverID", "1234567"}}},
              {"service", service},
              {"version", 1}};
}

FakeQuickConnectServer::Json FakeQuickConnectServer::sitesReply(const QStringList& sites) {
  Json list = Json::array();
  for (const QString& site : sites) {
    list.push_back(site.toStdString());
  }
  return Json{{"command", "get_server_info"}, {"errno", 4}, {"sites", list}, {"suberrno", 2}, {"version", 1}};
}

QList<FakeQuickConnectServer::Json> FakeQuickConnectServer::commands() const {
  QList<Json> bodies;
  for (const ReceivedRequest& request : http_.requests()) {
    bodies.append(Json::parse(request.body.toStdString(), nullptr, false));
  }
  return bodies;
}

FakeAnswer FakeQuickConnectServer::reply(const ReceivedRequest& request) {
  const Json body = Json::parse(request.body.toStdString(), nullptr, false);
  if (!body.is_object()) {
    problems_.append(QStringLiteral("a body that is not a JSON object"));
    return FakeAnswer::statusOnly(400);
  }
  if (!request.header(QStringLiteral("content-type")).value_or(QString()).startsWith(u"application/json")) {
    problems_.append(QStringLiteral("a body not sent as JSON"));
  }
  const QString command = textOf(body, "command");
  const bool fingerprints = body.value("get_ca_fingerprints", false) == true;
  if (textOf(body, "version") != u"1" || textOf(body, "id") != u"dsm" || textOf(body, "serverID").isEmpty() ||
      (command == kServerInfo && !fingerprints) || (command == kTunnel && textOf(body, "platform").isEmpty()) ||
      (command != kServerInfo && command != kTunnel)) {
    problems_.append(QStringLiteral("a malformed command: ") + QString::fromStdString(body.dump()));
  }
  const auto scripted = replies_.constFind(keyOf(command, textOf(body, "serverID")));
  const Json answer = scripted != replies_.constEnd()
                          ? *scripted
                          : Json{{"command", command.toStdString()}, {"errno", 4}, {"suberrno", 1}, {"version", 1}};
  return FakeAnswer::json(QByteArray::fromStdString(answer.dump()));
}

}  // namespace lirafon::testing
