#include "support/fake_navidrome_library.h"

#include <QDateTime>

#include <algorithm>

#include "support/generated_library.h"

namespace lirafon::testing {

namespace {

using Json = FakeNavidromeLibrary::Json;

std::string utf8(const QString& text) {
  return text.toStdString();
}

std::string timeOf(int index) {
  return utf8(generatedAddedTime(index).toString(Qt::ISODate));
}

std::optional<int> pagingMember(const ReceivedRequest& request, const char* name) {
  bool ok = false;
  const int value = request.queryValue(QString::fromLatin1(name)).value_or(QString()).toInt(&ok);
  return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

// The annotations of the server's model: each is left out while it is empty.
void annotate(Json& item, int playCount, bool starred, int index) {
  if (playCount > 0) {
    item["playCount"] = playCount;
    item["playDate"] = timeOf(index);
  }
  if (starred) {
    item["starred"] = true;
    item["starredAt"] = timeOf(index);
  }
}

}  // namespace

FakeNavidromeLibrary::FakeNavidromeLibrary(FakeNavidromeServer& server, LibraryShape shape)
    : server_(server), shape_(shape) {
  songsPerAlbum_ = std::max(1, (shape_.songs + shape_.albums - 1) / std::max(1, shape_.albums));
  const QString get = QStringLiteral("GET");
  server_.answerNative(get, QStringLiteral("/api/song"), [this](const ReceivedRequest& r) {
    return page(r, shape_.songs, [this](int i) { return song(i); });
  });
  server_.answerNative(get, QStringLiteral("/api/album"), [this](const ReceivedRequest& r) {
    return page(r, shape_.albums, [this](int i) { return album(i); });
  });
  server_.answerNative(get, QStringLiteral("/api/artist"), [this](const ReceivedRequest& r) {
    return page(r, shape_.artists, [this](int i) { return artist(i); });
  });
  server_.answerNative(get, QStringLiteral("/api/playlist"), [this](const ReceivedRequest& r) {
    return page(r, shape_.playlists, [this](int i) { return playlist(i); });
  });
  for (int i = 0; i < shape_.playlists; ++i) {
    const QString path = QStringLiteral("/api/playlist/") + generatedPlaylistId(i);
    server_.answerNative(get, path, FakeAnswer::json(QByteArray::fromStdString(playlist(i).dump())));
    server_.answerNative(get, path + QStringLiteral("/tracks"),
                         [this, i](const ReceivedRequest& r) { return playlistTracks(r, i); });
  }
  const Json scan = {{"scanning", false},
                     {"count", shape_.songs},
                     {"folderCount", shape_.albums},
                     {"lastScan", "2024-06-01T12:00:00Z"}};
  server_.answerSubsonic(QStringLiteral("getScanStatus"),
                         QByteArray("\"scanStatus\":") + QByteArray::fromStdString(scan.dump()));
}

int FakeNavidromeLibrary::songsOfAlbum(int album) const {
  const int first = album * songsPerAlbum_;
  return std::max(0, std::min(shape_.songs, first + songsPerAlbum_) - first);
}

int FakeNavidromeLibrary::albumsOfArtist(int artist) const {
  return shape_.albums / shape_.artists + (artist < shape_.albums % shape_.artists ? 1 : 0);
}

int FakeNavidromeLibrary::playlistSongs() const {
  return std::min(shape_.songsPerPlaylist, shape_.songs);
}

Json FakeNavidromeLibrary::song(int index) const {
  const int albumIndex = index / songsPerAlbum_;
  const int artistIndex = albumIndex % shape_.artists;
  const QString path = QStringLiteral("%1/%2/%3 - %4.flac")
                           .arg(generatedArtistName(artistIndex), generatedAlbumName(albumIndex))
                           .arg(index % songsPerAlbum_ + 1, 2, 10, QLatin1Char('0'))
                           .arg(generatedSongTitle(index));
  Json item = {{"id", utf8(generatedSongId(index))},
               {"libraryId", 1},
               {"libraryPath", "/music"},
               {"libraryName", "Music Library"},
               {"folderId", utf8(generatedAlbumId(albumIndex))},
               {"path", utf8(path)},
               {"title", utf8(generatedSongTitle(index))},
               {"album", utf8(generatedAlbumName(albumIndex))},
               {"artistId", utf8(generatedArtistId(artistIndex))},
               {"artist", utf8(generatedArtistName(artistIndex))},
               {"albumArtistId", utf8(generatedArtistId(artistIndex))},
               {"albumArtist", utf8(generatedArtistName(artistIndex))},
               {"albumId", utf8(generatedAlbumId(albumIndex))},
               {"hasCoverArt", index % 2 == 0},
               {"trackNumber", index % songsPerAlbum_ + 1},
               {"discNumber", 1},
               {"year", 1970 + albumIndex % 50},
               {"originalYear", 0},
               {"releaseYear", 0},
               {"size", 20'000'000 + index * 37 % 9'000'000},
               {"suffix", "flac"},
               {"duration", 120 + index % 300 + 0.37},
               {"bitRate", 800 + index % 400},
               {"sampleRate", 44100},
               {"bitDepth", 16},
               {"channels", 2},
               {"codec", "FLAC"},
               {"genre", index % 3 == 0 ? "Rock" : "Jazz"},
               {"orderAlbumName", utf8(generatedAlbumName(albumIndex).toLower())},
               {"orderArtistName", utf8(generatedArtistName(artistIndex).toLower())},
               {"orderAlbumArtistName", utf8(generatedArtistName(artistIndex).toLower())},
               {"compilation", false},
               {"lyrics", ""},
               {"explicitStatus", ""},
               {"rgAlbumGain", nullptr},
               {"rgAlbumPeak", nullptr},
               {"rgTrackGain", index % 4 == 0 ? Json(-7.5) : Json()},
               {"rgTrackPeak", nullptr},
               {"participants", Json::object()},
               {"missing", false},
               {"birthTime", timeOf(index)},
               {"createdAt", timeOf(index)},
               {"updatedAt", timeOf(index)}};
  annotate(item, index % 11, index % 3 == 0, index);
  if (brokenSongs_.contains(index)) {
    item["duration"] = "unknown";
  }
  return item;
}

Json FakeNavidromeLibrary::album(int index) const {
  const int artistIndex = index % shape_.artists;
  const int songs = songsOfAlbum(index);
  Json item = {{"id", utf8(generatedAlbumId(index))},
               {"name", utf8(generatedAlbumName(index))},
               {"embedArtPath", ""},
               {"artistId", utf8(generatedArtistId(artistIndex))},
               {"artist", utf8(generatedArtistName(artistIndex))},
               {"albumArtistId", utf8(generatedArtistId(artistIndex))},
               {"albumArtist", utf8(generatedArtistName(artistIndex))},
               {"allArtistIds", utf8(generatedArtistId(artistIndex))},
               {"maxYear", 1970 + index % 50},
               {"minYear", 1970 + index % 50},
               {"maxOriginalYear", 0},
               {"minOriginalYear", 0},
               {"releases", 1},
               {"compilation", false},
               {"songCount", songs},
               {"duration", songs * 240.5},
               {"size", qint64(songs) * 25'000'000},
               {"genre", "Rock"},
               {"genres", Json::array()},
               {"fullText", utf8(QLatin1Char(' ') + generatedAlbumName(index).toLower())},
               {"orderAlbumName", utf8(generatedAlbumName(index).toLower())},
               {"orderAlbumArtistName", utf8(generatedArtistName(artistIndex).toLower())},
               {"externalInfoUpdatedAt", nullptr},
               {"upc", ""},
               {"createdAt", timeOf(index)},
               {"updatedAt", timeOf(index)}};
  annotate(item, index % 13, index % 2 == 1, index);
  return item;
}

Json FakeNavidromeLibrary::artist(int index) const {
  Json item = {{"id", utf8(generatedArtistId(index))},
               {"name", utf8(generatedArtistName(index))},
               {"genres", nullptr},
               {"orderArtistName", utf8(generatedArtistName(index).toLower())},
               {"externalInfoUpdatedAt", nullptr}};
  // An artist without albums comes without its counts and size.
  if (const int albums = albumsOfArtist(index); albums > 0) {
    int songs = 0;
    for (int album = index; album < shape_.albums; album += shape_.artists) {
      songs += songsOfAlbum(album);
    }
    item["albumCount"] = albums;
    item["songCount"] = songs;
    item["size"] = qint64(songs) * 25'000'000;
  }
  annotate(item, 0, index == 0, index);
  return item;
}

Json FakeNavidromeLibrary::playlist(int index) const {
  return {{"id", utf8(generatedPlaylistId(index))},
          {"name", utf8(QStringLiteral("Playlist %1").arg(index))},
          {"comment", ""},
          {"duration", playlistSongs() * 240.5},
          {"size", qint64(playlistSongs()) * 25'000'000},
          {"songCount", playlistSongs()},
          {"ownerName", "alice"},
          {"ownerId", "u1"},
          {"public", false},
          {"path", ""},
          {"sync", false},
          {"uploadedImage", ""},
          {"createdAt", timeOf(index)},
          {"updatedAt", timeOf(index)},
          {"rules", nullptr},
          {"evaluatedAt", nullptr}};
}

template <typename Make>
FakeAnswer FakeNavidromeLibrary::page(const ReceivedRequest& request, int count, Make make) {
  const std::optional<int> start = pagingMember(request, "_start");
  const std::optional<int> end = pagingMember(request, "_end");
  if (!start || !end || *end < *start) {
    problems_ << request.path + QLatin1Char('?') + request.rawQuery + QStringLiteral(": paging members");
    return FakeAnswer::json(R"({"error":"invalid paging"})", 400);
  }
  // "_end" 0 asks for everything from "_start" on.
  const int last = *end == 0 ? count : std::min(count, *end);
  Json items = Json::array();
  for (int i = *start; i < last; ++i) {
    items.push_back(make(i));
  }
  return FakeNavidromeServer::list(QByteArray::fromStdString(items.dump()), count);
}

FakeAnswer FakeNavidromeLibrary::playlistTracks(const ReceivedRequest& request, int playlist) {
  return page(request, playlistSongs(), [this, playlist](int position) {
    const int songIndex = (playlist * 97 + position) % shape_.songs;
    Json track = song(songIndex);
    track["id"] = std::to_string(position + 1);
    track["mediaFileId"] = utf8(generatedSongId(songIndex));
    track["playlistId"] = utf8(generatedPlaylistId(playlist));
    // A track of a song that is no favourite says so with null.
    if (!track.contains("starred")) {
      track["starred"] = nullptr;
    }
    return track;
  });
}

}  // namespace lirafon::testing
