#include "servers/jellyfin/jellyfin_readers.h"

#include "core/records/record_read_error.h"
#include "core/records/sort_key.h"
#include "servers/date_functions.h"
#include "servers/list_items.h"

namespace lirafon {

namespace {

constexpr qint64 kTicksPerSecond = 10'000'000;
constexpr qint64 kBitsPerKilobit = 1'000;

qint64 quotientRoundedUp(qint64 value, qint64 divisor) {
  const qint64 quotient = value / divisor;
  return value % divisor > 0 ? quotient + 1 : quotient;
}

// The text form of a list entry's member; a missing member reads as "null".
QString textFormOf(const OrderedJson& entry, const char* member) {
  const auto found = entry.find(member);
  if (found == entry.end() || found->is_null()) {
    return QStringLiteral("null");
  }
  return found->is_string() ? qStringOf(*found) : QString::fromStdString(found->dump());
}

struct NamesAndIds {
  QStringList names;
  QStringList ids;
};

// "ArtistItems" and "AlbumArtists": objects with "Name" and "Id", read into parallel lists.
NamesAndIds namesAndIdsOf(const JsonReader& item, const char* member) {
  NamesAndIds lists;
  const OrderedJson* entries = item.optionalArray(member);
  if (entries == nullptr) {
    return lists;
  }
  for (const OrderedJson& entry : *entries) {
    if (!entry.is_object()) {
      throw RecordReadError(std::string("Jellyfin item: an entry of \"") + member + "\" is not an object");
    }
    lists.names.append(textFormOf(entry, "Name"));
    lists.ids.append(textFormOf(entry, "Id"));
  }
  return lists;
}

// The four artist lists of a song or an album.
template <typename Record>
void readArtists(const JsonReader& item, Record& record) {
  NamesAndIds artists = namesAndIdsOf(item, "ArtistItems");
  NamesAndIds albumArtists = namesAndIdsOf(item, "AlbumArtists");
  record.artists = std::move(artists.names);
  record.artistIds = std::move(artists.ids);
  record.albumArtists = std::move(albumArtists.names);
  record.albumArtistIds = std::move(albumArtists.ids);
}

qint64 durationOf(const JsonReader& item) {
  return secondsOfTicks(item.int64Or("RunTimeTicks", 0));
}

// The server's favourite date is not read: a favourite counts from the time it is seen.
std::optional<QDateTime> favouriteTime(bool isFavourite) {
  return isFavourite ? std::optional<QDateTime>(QDateTime::currentDateTime()) : std::nullopt;
}

// An item read outside a user's view comes without "UserData": no favourite, no plays.
JsonReader userDataOf(const JsonReader& item) {
  return JsonReader(item.objectOr("UserData"), "Jellyfin user data");
}

qint64 playCountOf(const JsonReader& userData) {
  const qint64 counted = userData.int64Or("PlayCount", 0);
  // A song marked played without a counted play still counts once.
  if (counted == 0 && userData.boolOr("Played", false)) {
    return 1;
  }
  return counted;
}

std::optional<QString> lyricOf(const JsonReader& source) {
  const OrderedJson* streams = source.optionalArray("MediaStreams");
  if (streams == nullptr) {
    return std::nullopt;
  }
  for (const OrderedJson& entry : *streams) {
    const JsonReader stream(entry, "Jellyfin media stream");
    if (stream.optionalText("Type") == u"Subtitle" && stream.optionalText("Title") == u"Lyrics") {
      return stream.optionalText("Extradata");
    }
  }
  return std::nullopt;
}

// A list names "MediaSources" only when it asked for them: without it, the item's own container,
// size, bit rate and path are all the media details there are.
void readItemMedia(const JsonReader& item, Song& song) {
  song.size = item.int64Or("Size", 0);
  song.suffix = item.textOr("Container", QString());
  song.bitRate = quotientRoundedUp(item.int64Or("Bitrate", 0), kBitsPerKilobit);
  song.path = item.optionalText("Path");
}

void readMediaSource(const OrderedJson& sources, Song& song) {
  if (sources.empty()) {
    return;
  }
  const JsonReader source(sources.front(), "Jellyfin media source");
  song.size = source.int64Or("Size", 0);
  song.suffix = source.textOr("Container", QString());
  song.bitRate = quotientRoundedUp(source.int64Or("Bitrate", 0), kBitsPerKilobit);
  song.path = source.optionalText("Path");
  song.mediaSourceId = source.optionalText("Id");
  song.lyric = lyricOf(source);
}

Album albumFrom(const OrderedJson& item, const char* coverMember) {
  const JsonReader a(item, "Jellyfin album");
  Album album;
  album.id = requiredItemId(a.optionalText("Id"), "Jellyfin album");
  album.title = a.textOr("Name", QString());
  readArtists(a, album);
  album.year = a.int64Or("ProductionYear", 1970);
  album.coverArtId = a.textOr(coverMember, *album.id);
  album.starred = favouriteTime(userDataOf(a).boolOr("IsFavorite", false));
  album.duration = durationOf(a);
  album.createdTime = parseLocalDateTime(a.optionalText("DateCreated")).value_or(QDateTime::currentDateTime());
  album.songCount = a.int64Or("ChildCount", 0);
  album.computeSortKeys();
  return album;
}

}  // namespace

qint64 secondsOfTicks(qint64 ticks) {
  return quotientRoundedUp(ticks, kTicksPerSecond);
}

Song songFromJellyfin(const OrderedJson& item, bool coverIsOwnId) {
  const JsonReader s(item, "Jellyfin song");
  const JsonReader userData = userDataOf(s);
  Song song;
  song.id = requiredItemId(s.optionalText("Id"), "Jellyfin song");
  song.title = s.textOr("Name", QString());
  song.album = s.textOr("Album", QString());
  readArtists(s, song);
  song.discNumber = s.int64Or("ParentIndexNumber", 1);
  song.track = s.int64Or("IndexNumber", 1);
  song.year = s.int64Or("ProductionYear", 1970);
  song.coverArtId = coverIsOwnId ? s.optionalText("Id") : s.optionalText("AlbumPrimaryImageTag");
  song.contentType = s.optionalText("Type");
  if (const OrderedJson* sources = s.optionalArray("MediaSources")) {
    song.suffix = QString();
    readMediaSource(*sources, song);
  } else {
    readItemMedia(s, song);
  }
  song.starred = favouriteTime(userData.boolOr("IsFavorite", false));
  song.duration = durationOf(s);
  song.playCount = playCountOf(userData);
  song.createTime = parseLocalDateTime(s.optionalText("DateCreated"));
  song.albumId = s.textOr("AlbumId", QString());
  song.type = s.textOr("Type", QString());
  song.lastPlayTime = parseLocalDateTime(userData.optionalText("LastPlayedDate"));
  song.removeId = s.optionalText("PlaylistItemId");
  song.computeSortKeys();
  return song;
}

Album albumFromEmby(const OrderedJson& item) {
  return albumFrom(item, "PrimaryImageItemId");
}

Album albumFromJellyfin(const OrderedJson& item) {
  return albumFrom(item, "Id");
}

Artist artistFromJellyfin(const OrderedJson& item) {
  const JsonReader a(item, "Jellyfin artist");
  Artist artist;
  artist.id = requiredItemId(a.optionalText("Id"), "Jellyfin artist");
  artist.name = a.text("Name");
  artist.biography = a.optionalText("Overview");
  artist.albumCount = a.int64Or("AlbumCount", 0);
  artist.songCount = a.int64Or("SongCount", 0);
  artist.playCount = 0;
  artist.indexType = indexTypeOf(artist.name);
  artist.starred = favouriteTime(userDataOf(a).boolOr("IsFavorite", false));
  return artist;
}

Playlist playlistFromJellyfin(const OrderedJson& item, const QString& owner) {
  const JsonReader p(item, "Jellyfin playlist");
  Playlist playlist;
  playlist.id = requiredItemId(p.optionalText("Id"), "Jellyfin playlist");
  playlist.name = p.text("Name");
  playlist.songCount = p.int64Or("ChildCount", 0);
  playlist.duration = durationOf(p);
  playlist.owner = owner;
  playlist.createTime = parseLocalDateTime(p.optionalText("DateCreated")).value_or(QDateTime::currentDateTime());
  playlist.updateTime = parseLocalDateTime(p.optionalText("DateLastSaved")).value_or(QDateTime::currentDateTime());
  return playlist;
}

std::optional<FolderItem> folderItemFromEmby(const OrderedJson& item) {
  const JsonReader entry(item, "Emby folder item");
  if (entry.optionalText("Type") == u"Audio") {
    return songFromJellyfin(item, true);
  }
  if (!entry.boolOr("IsFolder", false)) {
    return std::nullopt;
  }
  const QString name = entry.text("Name");
  return ServerFolder{entry.text("Id"), name, name};
}

void readLibraryScan(const OrderedJson& tasks, ScanStatus& status) {
  if (!tasks.is_array()) {
    throw RecordReadError("ScheduledTasks: expected a list");
  }
  for (const OrderedJson& entry : tasks) {
    const JsonReader task(entry, "Jellyfin scheduled task");
    if (task.optionalText("Key") != u"RefreshLibrary") {
      continue;
    }
    status.scanning = task.optionalText("State") != u"Idle";
    const JsonReader result(task.object("LastExecutionResult"), "Jellyfin task result");
    status.lastScan = parseUtcDateTime(result.optionalText("StartTimeUtc"));
  }
}

const OrderedJson& itemsOf(const OrderedJson& answer) {
  return JsonReader(answer, "Jellyfin list").array("Items");
}

std::optional<int> totalRecordCountOf(const OrderedJson& answer) {
  return JsonReader(answer, "Jellyfin list").optionalInt("TotalRecordCount");
}

}  // namespace lirafon
