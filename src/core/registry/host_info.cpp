#include "core/registry/host_info.h"

#include "core/records/printed_form.h"
#include "core/records/record_read_error.h"

namespace lirafon {

QString HostInfo::toString() const {
  return PrintedForm(QStringLiteral("HostInfo"))
      .field("url", url)
      .field("canModify", canModify)
      .text();
}

OrderedJson HostInfo::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["url"] = jsonOf(url);
  json["canModify"] = canModify;
  return json;
}

HostInfo HostInfo::fromJson(const OrderedJson& json) {
  const JsonReader reader(json, "HostInfo");
  return HostInfo{reader.text("url"), reader.has("canModify") ? reader.boolean("canModify") : true};
}

std::optional<HostInfo> HostInfo::fromHostsEntry(const OrderedJson& entry) {
  if (entry.is_string()) {
    return HostInfo{qStringOf(entry), false};
  }
  try {
    return fromJson(entry);
  } catch (const RecordReadError&) {
    return std::nullopt;
  }
}

}  // namespace lirafon
