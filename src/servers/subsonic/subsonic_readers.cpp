#include "servers/subsonic/subsonic_readers.h"

#include <limits>

#include "core/records/record_read_error.h"
#include "core/records/sort_key.h"
#include "servers/date_functions.h"

namespace lirafon {

namespace {

// Attribute access with the protocol's typing rules.
class Attributes {
 public:
  explicit Attributes(const XmlElement& element) : element_(element) {}

  std::optional<QString> text(QStringView name) const { return element_.attribute(name); }
  QString text(QStringView name, const QString& fallback) const {
    return element_.attribute(name).value_or(fallback);
  }

  qint64 integer(QStringView name, qint64 fallback) const {
    const std::optional<QString> value = element_.attribute(name);
    return value ? integerOf(name, *value) : fallback;
  }

  double real(QStringView name, double fallback) const {
    const std::optional<QString> value = element_.attribute(name);
    if (!value) {
      return fallback;
    }
    bool ok = false;
    const double parsed = value->toDouble(&ok);
    if (!ok) {
      failNumber(name, *value, "a number");
    }
    return parsed;
  }

  std::optional<QDateTime> date(QStringView name) const {
    return parseLocalDateTime(element_.attribute(name));
  }
  QDateTime dateOrNow(QStringView name) const {
    return date(name).value_or(QDateTime::currentDateTime());
  }

  static qint64 integerOf(QStringView name, const QString& value) {
    bool ok = false;
    const qint64 parsed = value.toLongLong(&ok, 10);
    if (!ok) {
      failNumber(name, value, "an integer");
    }
    return parsed;
  }

 private:
  [[noreturn]] static void failNumber(QStringView name, const QString& value, const char* what) {
    throw XmlFormatError(QStringLiteral("Subsonic attribute \"%1\" is not %2: \"%3\"")
                                  .arg(name, QLatin1String(what), value)
                                  .toStdString());
  }

  const XmlElement& element_;
};

// Songs of servers that list their artists as "artists" children take the names from there.
// Servers that add other children ("genres", "replayGain") but no "artists" still name the artist
// in the attributes, so those are read whenever no "artists" child exists.
void readSongArtists(const XmlElement& element, Song& song) {
  const QList<const XmlElement*> artists = element.childrenNamed(u"artists");
  if (artists.isEmpty()) {
    song.artists = {element.attribute(u"artist").value_or(QString())};
    song.artistIds = {element.attribute(u"artistId").value_or(QString())};
    return;
  }
  for (const XmlElement* artist : artists) {
    song.artists.append(artist->attribute(u"name").value_or(QString()));
    song.artistIds.append(artist->attribute(u"id").value_or(QString()));
  }
}

QStringList oneOrNone(const std::optional<QString>& value) {
  return value ? QStringList{*value} : QStringList{};
}

// JSON member access with the protocol's typing rules; null counts as absent.
class Members {
 public:
  explicit Members(const OrderedJson& object) : object_(object) {
    if (!object.is_object()) {
      throw RecordReadError("Subsonic JSON song is not an object");
    }
  }

  // Some servers write a text that looks like a number (a title "1999") as a JSON number; it is
  // read back as its decimal text.
  std::optional<QString> text(const char* name) const {
    const OrderedJson* value = find(name);
    if (value == nullptr) {
      return std::nullopt;
    }
    if (value->is_string()) {
      return qStringOf(*value);
    }
    if (value->is_number_unsigned()) {
      return QString::number(value->get<quint64>());
    }
    if (value->is_number_integer()) {
      return QString::number(value->get<qint64>());
    }
    if (value->is_number()) {
      return QString::number(value->get<double>(), 'g', 17);
    }
    failType(name, "a text");
  }

  std::optional<qint64> integer(const char* name) const {
    const OrderedJson* value = find(name);
    if (value == nullptr) {
      return std::nullopt;
    }
    if (!value->is_number_integer()) {
      failType(name, "an integer");
    }
    // The parser keeps 2^63 and above as unsigned; they would read back as negative numbers.
    if (value->is_number_unsigned() && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
      failType(name, "an integer in range");
    }
    return value->get<qint64>();
  }

  std::optional<QDateTime> date(const char* name) const { return parseLocalDateTime(text(name)); }

 private:
  const OrderedJson* find(const char* name) const {
    const auto it = object_.find(name);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }

  [[noreturn]] void failType(const char* name, const char* what) const {
    throw RecordReadError(
        QStringLiteral("Subsonic JSON member \"%1\" is not %2").arg(QLatin1String(name), QLatin1String(what)).toStdString());
  }

  const OrderedJson& object_;
};

}  // namespace

Song songFromSubsonic(const XmlElement& element) {
  const Attributes a(element);
  Song song;
  song.id = a.text(u"id");
  song.title = a.text(u"title", {});
  song.album = a.text(u"album", {});
  readSongArtists(element, song);
  song.discNumber = a.integer(u"discNumber", 1);
  song.track = a.integer(u"track", 1);
  song.year = a.integer(u"year", 1970);
  song.coverArtId = a.text(u"coverArtId");
  song.size = a.integer(u"size", 0);
  song.contentType = a.text(u"contentType");
  song.suffix = a.text(u"suffix");
  song.starred = a.date(u"starred");
  song.duration = a.integer(u"duration", 0);
  song.bitRate = a.integer(u"bitRate", 0);
  song.path = a.text(u"path");
  song.playCount = a.integer(u"playCount", 0);
  song.createTime = a.dateOrNow(u"created");
  song.albumId = a.text(u"albumId").value_or(a.text(u"parent", {}));
  song.type = a.text(u"type", {});
  song.rating = a.integer(u"userRating", 0);
  song.computeSortKeys();
  return song;
}

Song songFromSubsonicJson(const OrderedJson& object) {
  const Members m(object);
  Song song;
  song.id = m.text("id");
  song.title = m.text("title").value_or(QString());
  song.album = m.text("album").value_or(QString());
  song.albumId = m.text("albumId").value_or(QString());
  song.artists = oneOrNone(m.text("artist"));
  song.artistIds = oneOrNone(m.text("artistId"));
  song.discNumber = m.integer("discNumber");
  song.track = m.integer("track").value_or(1);
  song.year = m.integer("year").value_or(1970);
  song.coverArtId = m.text("coverArtId");
  song.size = m.integer("size").value_or(0);
  song.contentType = m.text("contentType");
  song.suffix = m.text("suffix");
  song.starred = m.date("starred");
  song.duration = m.integer("duration").value_or(0);
  song.bitRate = m.integer("bitRate").value_or(0);
  song.path = m.text("path");
  song.playCount = m.integer("playCount").value_or(0);
  song.lastPlayTime = m.date("played");
  song.createTime = m.date("created").value_or(QDateTime::currentDateTime());
  song.type = m.text("type").value_or(QString());
  song.rating = m.integer("rating").value_or(0);
  song.computeSortKeys();
  return song;
}

Album albumFromSubsonic(const XmlElement& element) {
  const Attributes a(element);
  Album album;
  album.id = a.text(u"id");
  album.title = a.text(u"title").value_or(a.text(u"name", {}));
  album.artists = oneOrNone(a.text(u"artist"));
  album.artistIds = oneOrNone(a.text(u"artistId"));
  album.year = a.integer(u"year", 1970);
  album.coverArtId = album.id.value_or(QString());
  album.duration = a.integer(u"duration", 0);
  album.songCount = a.integer(u"songCount", 0);
  album.createdTime = a.dateOrNow(u"created");
  album.starred = a.date(u"starred");
  album.rating = a.real(u"userRating", 0);
  album.computeSortKeys();
  return album;
}

Artist artistFromSubsonic(const XmlElement& element) {
  const Attributes a(element);
  Artist artist;
  artist.id = a.text(u"id");
  artist.name = a.text(u"name", {});
  artist.albumCount = a.integer(u"albumCount", 0);
  artist.rating = a.integer(u"userRating", 0);
  artist.artistImageUrl = a.text(u"artistImageUrl");
  artist.starred = a.date(u"starred");
  artist.indexType = indexTypeOf(artist.name);
  return artist;
}

Playlist playlistFromSubsonic(const XmlElement& element) {
  const Attributes a(element);
  Playlist playlist;
  playlist.id = a.text(u"id");
  playlist.name = a.text(u"name", {});
  playlist.owner = a.text(u"owner", {});
  playlist.songCount = a.integer(u"songCount", 0);
  playlist.duration = a.integer(u"duration", 0);
  playlist.isPublic = a.text(u"public") == u"true";
  playlist.createTime = a.dateOrNow(u"created");
  playlist.updateTime = a.dateOrNow(u"changed");
  return playlist;
}

qint64 subsonicInteger(const XmlElement& element, QStringView name, qint64 fallback) {
  return Attributes(element).integer(name, fallback);
}

}  // namespace lirafon
