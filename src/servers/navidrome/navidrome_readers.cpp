#include "servers/navidrome/navidrome_readers.h"

#include <cmath>
#include <limits>

#include "core/json_decode.h"
#include "core/records/record_read_error.h"
#include "core/records/sort_key.h"
#include "core/text_format.h"
#include "lyric_text/lrc_time_tag.h"
#include "servers/date_functions.h"
#include "servers/list_items.h"

namespace lirafon {

namespace {

QStringList oneOrNone(const std::optional<QString>& value) {
  return value ? QStringList{*value} : QStringList{};
}

// The native API's typing rules over the strict member reader.
class NativeMembers {
 public:
  NativeMembers(const OrderedJson& object, const char* record) : reader_(object, record) {}

  const JsonReader& reader() const { return reader_; }

  // A number that may come as a JSON number or as its text.
  double requiredNumber(const char* member) const {
    if (!reader_.has(member)) {
      reader_.fail(member, "a number");
    }
    return reader_.doubleFromText(member, 0);
  }

  // The number cut toward zero; a value that no integer holds fails.
  qint64 whole(const char* member, double value) const {
    constexpr double limit = 9.2e18;
    if (!std::isfinite(value) || std::fabs(value) > limit) {
      reader_.fail(member, "a number in range");
    }
    return static_cast<qint64>(std::trunc(value));
  }

  qint64 requiredWhole(const char* member) const { return whole(member, requiredNumber(member)); }
  qint64 wholeOr(const char* member, qint64 fallback) const {
    return reader_.has(member) ? requiredWhole(member) : fallback;
  }

  // Replay-gain values: 0 when absent or not a number.
  double gain(const char* member) const {
    const OrderedJson* value = reader_.raw(member);
    if (value == nullptr) {
      return 0;
    }
    if (value->is_number()) {
      return value->get<double>();
    }
    bool ok = false;
    const double parsed = value->is_string() ? qStringOf(*value).trimmed().toDouble(&ok) : 0;
    return ok ? parsed : 0;
  }

  std::optional<QString> dateText(const char* member) const {
    const OrderedJson* value = reader_.raw(member);
    return value != nullptr && value->is_string() ? std::optional<QString>(qStringOf(*value)) : std::nullopt;
  }
  std::optional<QDateTime> localDate(const char* member) const { return parseLocalDateTime(dateText(member)); }
  std::optional<QDateTime> utcDate(const char* member) const { return parseUtcDateTime(dateText(member)); }

  // "starredAt" counts only while "starred" is true; the server leaves "starred" out (or sends
  // null) for what is not a favourite.
  std::optional<QDateTime> starredTime(bool utc) const {
    if (!reader_.boolOr("starred", false)) {
      return std::nullopt;
    }
    return utc ? utcDate("starredAt") : localDate("starredAt");
  }

 private:
  JsonReader reader_;
};

std::optional<QString> lrcOfStructuredLines(const OrderedJson& lyrics) {
  if (!lyrics.is_array()) {
    return std::nullopt;
  }
  const OrderedJson& first = lyrics.front();
  if (!first.is_object() || !first.contains("line") || !first["line"].is_array()) {
    return std::nullopt;
  }
  QString lrc;
  for (const OrderedJson& entry : first["line"]) {
    if (!entry.is_object() || !entry.contains("value") || !entry["value"].is_string()) {
      return std::nullopt;
    }
    const QString value = qStringOf(entry["value"]);
    const auto start = entry.find("start");
    if (start == entry.end() || start->is_null()) {
      lrc += value + QLatin1Char('\n');
      continue;
    }
    if (!start->is_number_integer() ||
        (start->is_number_unsigned() && start->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))) {
      return std::nullopt;
    }
    lrc += lrcTimeTag(start->get<qint64>()) + QLatin1Char(' ') + value + QLatin1Char('\n');
  }
  return lrc;
}

bool isEmptyValue(const OrderedJson& value) {
  return (value.is_array() || value.is_object() || value.is_string()) &&
         (value.is_string() ? value.get_ref<const std::string&>().empty() : value.empty());
}

}  // namespace

std::optional<QString> structuredLyricsToLrc(const std::optional<QString>& text) {
  if (!text || isNullOrBlank(*text)) {
    return std::nullopt;
  }
  OrderedJson decoded;
  try {
    decoded = decodeJson(text->toStdString());
  } catch (const DocumentDecodeError&) {
    return text;
  }
  if (isEmptyValue(decoded)) {
    return std::nullopt;
  }
  std::optional<QString> lrc = lrcOfStructuredLines(decoded);
  return lrc ? lrc : text;
}

Song songFromNavidrome(const OrderedJson& object) {
  const NativeMembers m(object, "Navidrome song");
  const JsonReader& r = m.reader();
  Song song;
  song.id = requiredItemId(r.optionalText("id"), "Navidrome song");
  song.title = r.text("title");
  song.album = r.text("album");
  song.artists = oneOrNone(r.optionalText("artist"));
  song.albumArtists = oneOrNone(r.optionalText("albumArtist"));
  song.artistIds = oneOrNone(r.optionalText("artistId"));
  song.albumArtistIds = oneOrNone(r.optionalText("albumArtistId"));
  song.albumId = r.text("albumId");
  if (r.boolean("hasCoverArt")) {
    song.coverArtId = QStringLiteral("mf-") + song.id.value_or(QString());
  }
  song.discNumber = r.optionalInteger("discNumber");
  song.discSubtitle = r.optionalText("discSubtitle");
  song.track = r.optionalInteger("trackNumber");
  song.year = r.int64Or("year", 1970);
  song.size = r.integer("size");
  song.suffix = r.optionalText("suffix");
  song.duration = m.requiredWhole("duration");
  song.bitRate = r.integer("bitRate");
  song.path = r.optionalText("path");
  song.playCount = r.int64Or("playCount", 0);
  song.lastPlayTime = m.localDate("playDate");
  song.starred = m.starredTime(false);
  song.createTime = m.localDate("createdAt");
  song.lyric = structuredLyricsToLrc(r.optionalText("lyrics"));
  song.rating = r.int64Or("rating", 0);
  song.removeId = song.id;
  song.albumPeak = m.gain("rgAlbumPeak");
  song.trackPeak = m.gain("rgTrackPeak");
  song.albumGain = m.gain("rgAlbumGain");
  song.trackGain = m.gain("rgTrackGain");
  song.type = QStringLiteral("navidrome");
  song.computeSortKeys();
  return song;
}

Album albumFromNavidrome(const OrderedJson& object) {
  const NativeMembers m(object, "Navidrome album");
  const JsonReader& r = m.reader();
  Album album;
  album.id = requiredItemId(r.optionalText("id"), "Navidrome album");
  album.title = r.text("name");
  album.artists = oneOrNone(r.optionalText("artist"));
  album.albumArtists = oneOrNone(r.optionalText("albumArtist"));
  album.artistIds = oneOrNone(r.optionalText("artistId"));
  album.albumArtistIds = oneOrNone(r.optionalText("albumArtistId"));
  album.year = r.int64Or("maxYear", 1970);
  album.coverArtId = *album.id;
  album.duration = m.wholeOr("duration", 0);
  album.songCount = r.integer("songCount");
  album.createdTime = m.utcDate("createdAt").value_or(QDateTime::currentDateTime());
  album.starred = m.starredTime(true);
  album.rating = r.doubleFromText("rating", 0);
  album.computeSortKeys();
  return album;
}

Artist artistFromNavidrome(const OrderedJson& object) {
  const NativeMembers m(object, "Navidrome artist");
  const JsonReader& r = m.reader();
  Artist artist;
  artist.id = requiredItemId(r.optionalText("id"), "Navidrome artist");
  artist.name = r.text("name");
  artist.biography = r.optionalText("biography");
  // An artist with no albums comes without its counts and size.
  artist.albumCount = r.int64Or("albumCount", 0);
  artist.songCount = r.optionalInteger("songCount");
  artist.playCount = r.optionalInteger("playCount");
  artist.rating = r.optionalInteger("rating");
  artist.size = r.doubleFromText("size", 0);
  artist.playDate = m.localDate("playDate");
  artist.starred = m.starredTime(false);
  artist.indexType = indexTypeOf(artist.name);
  return artist;
}

Playlist playlistFromNavidrome(const OrderedJson& object) {
  const NativeMembers m(object, "Navidrome playlist");
  const JsonReader& r = m.reader();
  Playlist playlist;
  playlist.id = requiredItemId(r.optionalText("id"), "Navidrome playlist");
  playlist.name = r.text("name");
  playlist.songCount = r.integer("songCount");
  playlist.duration = m.requiredWhole("duration");
  playlist.owner = r.text("ownerName");
  playlist.isPublic = r.boolean("public");
  playlist.createTime = m.localDate("createdAt").value_or(QDateTime::currentDateTime());
  playlist.updateTime = m.localDate("updatedAt").value_or(QDateTime::currentDateTime());
  return playlist;
}

Artist similarArtistFromNavidrome(const OrderedJson& object) {
  const JsonReader r(object, "Navidrome similar artist");
  Artist artist;
  artist.id = requiredItemId(r.optionalText("id"), "Navidrome similar artist");
  artist.name = r.text("name");
  // The artist-info answer lists similar artists without their album count.
  artist.albumCount = r.int64Or("albumCount", 0);
  artist.artistImageUrl = r.optionalText("artistImageUrl");
  return artist;
}

const OrderedJson& navidromeList(const HttpResponse& response) {
  static const OrderedJson none = OrderedJson::array();
  if (response.body.isEmpty()) {
    return none;
  }
  if (!response.isJson || !response.json.is_array()) {
    throw RecordReadError("The Navidrome answer is not a list");
  }
  return response.json;
}

qint64 navidromeTotalCount(const HttpHeaders& headers) {
  const std::optional<QString> total = headers.value(QStringLiteral("X-Total-Count"));
  if (!total) {
    return 0;
  }
  bool ok = false;
  const qint64 count = total->trimmed().toLongLong(&ok, 10);
  if (!ok) {
    throw RecordReadError("The Navidrome answer's X-Total-Count is not a number");
  }
  return count;
}

}  // namespace lirafon
