#include "servers/subsonic/subsonic_readers.h"

#include <limits>

#include "core/records/record_read_error.h"
#include "core/records/sort_key.h"
#include "servers/date_functions.h"
#include "servers/list_items.h"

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

// The API gives kilobits per second; supysonic gives bits per second. No audio a server streams
// comes near 32,000 kbit/s, so a larger figure can only be bits.
qint64 kilobitsPerSecond(qint64 reported) {
  constexpr qint64 kMostKilobits = 32000;
  return reported > kMostKilobits ? (reported + 500) / 1000 : reported;
}

QStringList oneOrNone(const std::optional<QString>& value) {
  return value ? QStringList{*value} : QStringList{};
}

struct ArtistNames {
  QStringList names;
  QStringList ids;
};

// Servers that list an item's artists as "artists" children (songs and albums alike) name them
// there; none without such children. Servers that add other children ("genres", "replayGain")
// but no "artists" still name the artist in the attributes.
std::optional<ArtistNames> artistChildrenOf(const XmlElement& element) {
  const QList<const XmlElement*> children = element.childrenNamed(u"artists");
  if (children.isEmpty()) {
    return std::nullopt;
  }
  ArtistNames artists;
  for (const XmlElement* artist : children) {
    artists.names.append(artist->attribute(u"name").value_or(QString()));
    artists.ids.append(artist->attribute(u"id").value_or(QString()));
  }
  return artists;
}

// A song without "artists" children takes its one artist from the attributes, its id the empty
// text when absent; a song without either has no artist at all.
ArtistNames songArtistsOf(const XmlElement& element) {
  if (std::optional<ArtistNames> children = artistChildrenOf(element)) {
    return std::move(*children);
  }
  const std::optional<QString> name = element.attribute(u"artist");
  if (!name) {
    return {};
  }
  return {{*name}, {element.attribute(u"artistId").value_or(QString())}};
}

ArtistNames albumArtistsOf(const XmlElement& element) {
  if (std::optional<ArtistNames> children = artistChildrenOf(element)) {
    return std::move(*children);
  }
  return {oneOrNone(element.attribute(u"artist")), oneOrNone(element.attribute(u"artistId"))};
}

// Servers name an item's cover "coverArt"; "coverArtId" is read where a server sends it.
std::optional<QString> coverIdOf(const XmlElement& element) {
  const std::optional<QString> cover = element.attribute(u"coverArt");
  return cover ? cover : element.attribute(u"coverArtId");
}

// JSON member access with the protocol's typing rules; null counts as absent.
class Members {
 public:
  explicit Members(const OrderedJson& object) : object_(object) {
    if (!object.is_object()) {
      throw RecordReadError("Subsonic JSON item is not an object");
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

  // An array member; none when absent.
  const OrderedJson* array(const char* name) const {
    const OrderedJson* value = find(name);
    if (value != nullptr && !value->is_array()) {
      failType(name, "a list");
    }
    return value;
  }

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

// The JSON form of the artist rule: a non-empty "artists" list of {"id", "name"} objects names
// them; otherwise "artist" and "artistId" do.
ArtistNames songArtistsOf(const Members& m) {
  ArtistNames artists;
  const OrderedJson* list = m.array("artists");
  if (list == nullptr || list->empty()) {
    artists.names = oneOrNone(m.text("artist"));
    artists.ids = oneOrNone(m.text("artistId"));
    return artists;
  }
  for (const OrderedJson& entry : *list) {
    const Members artist(entry);
    artists.names.append(artist.text("name").value_or(QString()));
    artists.ids.append(artist.text("id").value_or(QString()));
  }
  return artists;
}

std::optional<QString> coverIdOf(const Members& m) {
  const std::optional<QString> cover = m.text("coverArt");
  return cover ? cover : m.text("coverArtId");
}

}  // namespace

Song songFromSubsonic(const XmlElement& element) {
  const Attributes a(element);
  Song song;
  song.id = requiredItemId(a.text(u"id"), "Subsonic song");
  song.title = a.text(u"title", {});
  song.album = a.text(u"album", {});
  ArtistNames artists = songArtistsOf(element);
  song.artists = std::move(artists.names);
  song.artistIds = std::move(artists.ids);
  song.discNumber = a.integer(u"discNumber", 1);
  song.track = a.integer(u"track", 1);
  song.year = a.integer(u"year", 1970);
  song.coverArtId = coverIdOf(element);
  song.size = a.integer(u"size", 0);
  song.contentType = a.text(u"contentType");
  song.suffix = a.text(u"suffix");
  song.starred = a.date(u"starred");
  song.duration = a.integer(u"duration", 0);
  song.bitRate = kilobitsPerSecond(a.integer(u"bitRate", 0));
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
  song.id = requiredItemId(m.text("id"), "Subsonic song");
  song.title = m.text("title").value_or(QString());
  song.album = m.text("album").value_or(QString());
  song.albumId = m.text("albumId").value_or(QString());
  ArtistNames artists = songArtistsOf(m);
  song.artists = std::move(artists.names);
  song.artistIds = std::move(artists.ids);
  song.discNumber = m.integer("discNumber");
  song.track = m.integer("track").value_or(1);
  song.year = m.integer("year").value_or(1970);
  song.coverArtId = coverIdOf(m);
  song.size = m.integer("size").value_or(0);
  song.contentType = m.text("contentType");
  song.suffix = m.text("suffix");
  song.starred = m.date("starred");
  song.duration = m.integer("duration").value_or(0);
  song.bitRate = kilobitsPerSecond(m.integer("bitRate").value_or(0));
  song.path = m.text("path");
  song.playCount = m.integer("playCount").value_or(0);
  song.lastPlayTime = m.date("played");
  song.createTime = m.date("created").value_or(QDateTime::currentDateTime());
  song.type = m.text("type").value_or(QString());
  song.rating = m.integer("userRating").value_or(0);
  song.computeSortKeys();
  return song;
}

Album albumFromSubsonic(const XmlElement& element) {
  const Attributes a(element);
  Album album;
  album.id = requiredItemId(a.text(u"id"), "Subsonic album");
  album.title = a.text(u"title").value_or(a.text(u"name", {}));
  ArtistNames artists = albumArtistsOf(element);
  album.artists = std::move(artists.names);
  album.artistIds = std::move(artists.ids);
  album.year = a.integer(u"year", 1970);
  // Empty when the server names no cover: the cover address then asks by the album's id.
  album.coverArtId = coverIdOf(element).value_or(QString());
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
  artist.id = requiredItemId(a.text(u"id"), "Subsonic artist");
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
  playlist.id = requiredItemId(a.text(u"id"), "Subsonic playlist");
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
