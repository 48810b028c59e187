#include "core/registry/plex_connection.h"

namespace lirafon {

QString PlexConnection::httpUrl() const {
  // An IPv6 address needs its brackets, or its colons would read as the start of the port.
  const bool bareIpv6 = address.contains(':') && !address.startsWith('[');
  const QString host = bareIpv6 ? '[' + address + ']' : address;
  return QStringLiteral("http://") + host + ':' + QString::number(port);
}

OrderedJson PlexConnection::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["protocol"] = jsonOf(protocol);
  json["address"] = jsonOf(address);
  json["port"] = port;
  json["uri"] = jsonOf(uri);
  json["local"] = local;
  json["relay"] = relay;
  json["ipv6"] = ipv6;
  return json;
}

PlexConnection PlexConnection::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "PlexConnection");
  return PlexConnection{reader.text("protocol"), reader.text("address"),  reader.integer("port"),
                        reader.text("uri"),      reader.boolean("local"), reader.boolean("relay"),
                        reader.boolean("ipv6")};
}

}  // namespace lirafon
