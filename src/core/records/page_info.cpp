/*
 * Writes and reads the description of a list's origin as JSON and derives the key that identifies
 * it. Reading is lenient about missing or null members but throws on one of another type.
 */
#include "core/records/page_info.h"

#include "core/records/json_reader.h"
#include "core/text_format.h"

namespace lirafon {

OrderedJson PageInfo::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["type"] = jsonOf(type);
  json["pageTitle"] = jsonOf(pageTitle);
  json["pageSubTitle"] = jsonOf(pageSubTitle);
  json["id"] = jsonOf(id);
  return json;
}

PageInfo PageInfo::fromJson(const OrderedJson& json) {
  const JsonReader r(json, "PageInfo");
  PageInfo info;
  info.type = r.textOr("type", QString(""));
  info.pageTitle = r.textOr("pageTitle", QString(""));
  info.pageSubTitle = r.textOr("pageSubTitle", QString(""));
  info.id = r.textOr("id", QString(""));
  return info;
}

// The titles play no part, so renaming a list keeps its key. Type "album" with id "42" gives
// "album=42".
QString pageSourceKey(const PageInfo& info) {
  return isNullOrBlank(info.id) ? info.type : info.type + '=' + info.id;
}

}  // namespace lirafon
