/*
 * Turns a server's self-description into a printed form and into JSON and back. The Plex details
 * take part in none of these, so they are lost on a round trip through JSON.
 */
#include "core/records/music_server_info.h"

#include "core/records/json_reader.h"
#include "core/records/printed_form.h"

namespace lirafon {

QString MusicServerInfo::toString() const {
  return PrintedForm(QStringLiteral("MusicServerInfo"))
      .field("status", status)
      .field("type", type)
      .field("serverVersion", serverVersion)
      .field("version", version)
      .field("scanStatus", scanStatus)
      .text();
}

OrderedJson MusicServerInfo::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["status"] = jsonOf(status);
  json["version"] = jsonOf(version);
  json["type"] = jsonOf(type);
  json["serverVersion"] = jsonOf(serverVersion);
  // The nested status writes itself; without one the member is still written, as null, and
  // fromJson reads that as none.
  json["scanStatus"] = scanStatus ? scanStatus->toJson() : OrderedJson();
  return json;
}

MusicServerInfo MusicServerInfo::fromJson(const OrderedJson& json) {
  const JsonReader r(json, "MusicServerInfo");
  MusicServerInfo info;
  info.status = r.optionalText("status");
  info.version = r.optionalText("version");
  info.type = r.optionalText("type");
  info.serverVersion = r.optionalText("serverVersion");
  // A member that is present but not an object throws instead of being ignored.
  if (const OrderedJson* scan = r.optionalObject("scanStatus")) {
    info.scanStatus = ScanStatus::fromJson(*scan);
  }
  return info;
}

}  // namespace lirafon
