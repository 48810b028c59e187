#include "core/records/scan_status.h"

#include "core/records/json_reader.h"
#include "core/records/printed_form.h"
#include "core/records/stored_value.h"

namespace lirafon {

QString ScanStatus::toString() const {
  return PrintedForm(QStringLiteral("ScanStatus"))
      .field("scanning", scanning)
      .field("count", count)
      .field("folderCount", folderCount)
      .field("lastScan", lastScan)
      .text();
}

OrderedJson ScanStatus::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["scanning"] = scanning;
  json["count"] = count;
  json["folderCount"] = folderCount;
  json["lastScan"] = lastScan ? OrderedJson(lastScan->toMSecsSinceEpoch()) : OrderedJson();
  return json;
}

ScanStatus ScanStatus::fromJson(const OrderedJson& json) {
  const JsonReader r(json, "ScanStatus");
  ScanStatus status;
  status.scanning = r.boolean("scanning");
  status.count = r.integer("count");
  status.folderCount = r.integer("folderCount");
  const OrderedJson* last = r.raw("lastScan");
  status.lastScan = last && last->is_string() ? parseStoredDate(qStringOf(*last))
                                              : r.epochMillisIfAny("lastScan");
  return status;
}

}  // namespace lirafon
