#include "core/records/plex_section.h"

#include "core/records/json_reader.h"
#include "core/records/printed_form.h"

namespace lirafon {

QString PlexSection::toString() const {
  return PrintedForm(QStringLiteral("PlexSection"))
      .field("key", key)
      .field("type", type)
      .field("title", title)
      .text();
}

OrderedJson PlexSection::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["key"] = jsonOf(key);
  json["type"] = jsonOf(type);
  json["title"] = jsonOf(title);
  json["refreshing"] = refreshing;
  json["scannedAt"] = scannedAt.toMSecsSinceEpoch();
  return json;
}

PlexSection PlexSection::fromJson(const OrderedJson& json) {
  const JsonReader r(json, "PlexSection");
  PlexSection section;
  section.key = r.text("key");
  section.type = r.text("type");
  section.title = r.text("title");
  section.refreshing = r.boolean("refreshing");
  section.scannedAt = QDateTime::fromMSecsSinceEpoch(r.integer("scannedAt"));
  return section;
}

}  // namespace lirafon
