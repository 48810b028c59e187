#include "core/records/artist.h"

#include "core/records/json_reader.h"
#include "core/records/printed_form.h"
#include "core/records/stored_value.h"

namespace lirafon {
namespace {

template <typename T>
OrderedJson jsonOrNull(const std::optional<T>& value) {
  return value ? OrderedJson(*value) : OrderedJson();
}

OrderedJson dateJson(const std::optional<QDateTime>& value) {
  return value ? jsonOf(storedDateText(*value)) : OrderedJson();
}

}  // namespace

QString Artist::toString() const {
  return PrintedForm(QStringLiteral("Artist"))
      .field("id", id)
      .field("name", name)
      .field("albumCount", albumCount)
      .field("songCount", songCount)
      .field("playCount", playCount)
      .field("rating", rating)
      .field("size", size)
      .field("artistImageUrl", artistImageUrl)
      .field("indexType", indexType)
      .field("playDate", playDate)
      .field("starred", starred)
      .field("similarArtists", similarArtists)
      .text();
}

OrderedJson Artist::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["id"] = jsonOf(id);
  json["name"] = jsonOf(name);
  json["biography"] = jsonOf(biography);
  json["albumCount"] = albumCount;
  json["songCount"] = jsonOrNull(songCount);
  json["playCount"] = jsonOrNull(playCount);
  json["rating"] = jsonOrNull(rating);
  json["size"] = jsonOrNull(size);
  json["artistImageUrl"] = jsonOf(artistImageUrl);
  json["indexType"] = jsonOf(indexType);
  json["playDate"] = dateJson(playDate);
  json["starred"] = dateJson(starred);
  return json;
}

}  // namespace lirafon
