#include "servers/audiostation/audio_station_readers.h"

#include "core/records/record_read_error.h"
#include "core/records/sort_key.h"
#include "core/text_format.h"
#include "servers/list_items.h"

namespace lirafon {

namespace {

constexpr int kRatingOfFavourite = 5;
const QString kSharedSongsList = QStringLiteral("__SYNO_AUDIO_SHARED_SONGS__");

QStringList oneOrNone(const std::optional<QString>& text) {
  return text ? QStringList{*text} : QStringList{};
}

QStringList idsOf(const QStringList& names) {
  QStringList ids;
  for (const QString& name : names) {
    ids.append(md5Hex(name));
  }
  return ids;
}

// The member written as text, as the name ids are made from: a missing name is the word null.
QString textFormOf(const JsonReader& reader, const char* member) {
  const OrderedJson* value = reader.raw(member);
  if (value == nullptr || value->is_null()) {
    return QStringLiteral("null");
  }
  return value->is_string() ? qStringOf(*value) : QString::fromStdString(value->dump());
}

// ReplayGain tags are texts; one that is no number counts as no gain.
double gainOf(const JsonReader& tag, const char* member) {
  const OrderedJson* value = tag.raw(member);
  if (value != nullptr && value->is_number()) {
    return value->get<double>();
  }
  if (value == nullptr || !value->is_string()) {
    return 0.0;
  }
  bool ok = false;
  const double gain = qStringOf(*value).trimmed().toDouble(&ok);
  return ok ? gain : 0.0;
}

QDateTime minutesAfterEpoch(int minutes) {
  return QDateTime(QDate(1970, 1, 1), QTime(0, 0)).addSecs(qint64(minutes) * 60);
}

void readTags(const JsonReader& tag, Song& song) {
  // A song without an album tag belongs where the server files it, the album named "".
  song.album = tag.textOr("album", QString());
  song.artists = oneOrNone(tag.optionalText("artist"));
  song.albumArtists = oneOrNone(tag.optionalText("album_artist"));
  song.discNumber = tag.int64Or("disc", 0);
  song.track = tag.int64Or("track", 0);
  song.year = tag.int64Or("year", 1970);
  song.albumId = md5Hex(song.album);
  song.artistIds = idsOf(song.artists);
  song.albumArtistIds = idsOf(song.albumArtists);
  song.trackGain = gainOf(tag, "rg_track_gain");
  song.trackPeak = gainOf(tag, "rg_track_peak");
  song.albumGain = gainOf(tag, "rg_album_gain");
  song.albumPeak = gainOf(tag, "rg_album_peak");
}

void readAudio(const JsonReader& audio, Song& song) {
  song.size = audio.int64Or("filesize", 0);
  song.suffix = audio.textOr("container", QStringLiteral("mp3"));
  song.duration = audio.int64Or("duration", 0);
  // Bit/s on the server, kbit/s in the record.
  song.bitRate = audio.int64Or("bitrate", 0) / 1000;
}

}  // namespace

Song songFromAudioStation(const OrderedJson& item, int position) {
  const JsonReader reader(item, "Audio Station song");
  // What the request did not ask for, or the server could not read from the file, is left out.
  const JsonReader additional(reader.objectOr("additional"), "Audio Station song additional");
  Song song;
  song.id = requiredItemId(reader.optionalText("id"), "Audio Station song");
  song.title = reader.textOr("title", QString());
  song.path = reader.optionalText("path");
  song.type = reader.textOr("type", QString());
  readTags(JsonReader(additional.objectOr("song_tag"), "Audio Station song_tag"), song);
  readAudio(JsonReader(additional.objectOr("song_audio"), "Audio Station song_audio"), song);
  if (const OrderedJson* rating = additional.optionalObject("song_rating")) {
    song.rating = JsonReader(*rating, "Audio Station song_rating").int64Or("rating", 0);
  }
  if (song.rating == kRatingOfFavourite) {
    song.starred = QDateTime::currentDateTime();
  }
  song.createTime = minutesAfterEpoch(position);
  song.computeSortKeys();
  return song;
}

Album albumFromAudioStation(const OrderedJson& item) {
  const JsonReader reader(item, "Audio Station album");
  const QString name = reader.has("name") ? textFormOf(reader, "name") : QString();
  const QString artist = reader.optionalText("album_artist")
                             .value_or(reader.textOr("display_artist", QString()));
  Album album;
  album.id = md5Hex(textFormOf(reader, "name"));
  album.title = name;
  album.artists = QStringList{artist};
  album.albumArtists = album.artists;
  album.artistIds = idsOf(album.artists);
  album.albumArtistIds = album.artistIds;
  album.year = reader.int64Or("year", 1970);
  album.coverArtId = name;
  album.createdTime = QDateTime::currentDateTime();
  album.computeSortKeys();
  return album;
}

Artist artistFromAudioStation(const OrderedJson& item) {
  const JsonReader reader(item, "Audio Station artist");
  const std::optional<QString> name = reader.optionalText("name");
  Artist artist;
  artist.id = md5Hex(textFormOf(reader, "name"));
  artist.name = name && !isNullOrBlank(*name) ? *name : QStringLiteral("[Unknown]");
  artist.indexType = name && !name->isEmpty() ? indexTypeOf(*name) : QStringLiteral("#");
  return artist;
}

Playlist playlistFromAudioStation(const OrderedJson& item, const QString& owner) {
  const JsonReader reader(item, "Audio Station playlist");
  Playlist playlist;
  playlist.id = requiredItemId(reader.optionalText("id"), "Audio Station playlist");
  playlist.name = reader.text("name");
  if (playlist.name == kSharedSongsList) {
    playlist.name = QStringLiteral("共享歌曲");
  }
  playlist.isPublic = true;
  playlist.owner = owner;
  playlist.createTime = QDateTime::currentDateTime();
  playlist.updateTime = playlist.createTime;
  return playlist;
}

ServerFolder folderFromAudioStation(const OrderedJson& item, bool topLevel) {
  const JsonReader reader(item, "Audio Station folder");
  ServerFolder folder;
  folder.id = reader.text("id");
  folder.path = reader.text("path");
  folder.name = textFormOf(reader, "title");
  if (reader.boolOr("is_personal", false) && topLevel) {
    folder.name += QStringLiteral(" (home)");
  }
  return folder;
}

const OrderedJson& answerListOf(const OrderedJson& data, const char* name) {
  const JsonReader reader(data, "Audio Station answer data");
  return reader.array(name);
}

ListItems<Song> songsFromAudioStation(const OrderedJson& data, const char* name) {
  ListItems<Song> songs;
  // An item left out keeps its place, so that the times keep the answer's order.
  int position = 0;
  for (const OrderedJson& item : answerListOf(data, name)) {
    songs.add(itemIdOf(item, "id"), [&] { return songFromAudioStation(item, position); });
    ++position;
  }
  return songs;
}

}  // namespace lirafon
