#include "support/fake_subsonic_library.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>

#include "support/generated_library.h"

namespace lirafon::testing {

namespace {

QByteArray escaped(const QString& text) {
  return text.toHtmlEscaped().toUtf8();
}

QByteArray number(qint64 value) {
  return QByteArray::number(value);
}

// A song never played goes out without "playCount".
QByteArray playCountAttribute(qint64 count) {
  return count > 0 ? " playCount=\"" + number(count) + "\"" : QByteArray();
}

QByteArray createdTime(int index) {
  return generatedAddedTime(index).toString(Qt::ISODate).toUtf8();
}

std::optional<int> integerMember(const ReceivedRequest& request, const QString& name) {
  bool ok = false;
  const int value = request.queryValue(name).value_or(QString()).toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// The index that `id` names among `count` ids made by `make`, or none.
template <typename Make>
std::optional<int> indexOfId(const std::optional<QString>& id, int count, Make make) {
  if (!id || id->size() < 3) {
    return std::nullopt;
  }
  bool ok = false;
  const int index = id->mid(2).toInt(&ok);
  if (!ok || index < 0 || index >= count || make(index) != *id) {
    return std::nullopt;
  }
  return index;
}

}  // namespace

FakeSubsonicLibrary::FakeSubsonicLibrary(FakeSubsonicServer& server, LibraryShape shape)
    : server_(server), shape_(shape), reportedCount_(shape.songs) {
  songsPerAlbum_ = std::max(1, (shape_.songs + shape_.albums - 1) / std::max(1, shape_.albums));
  songs_.reserve(shape_.songs);
  for (int i = 0; i < shape_.songs; ++i) {
    songs_ << songElement(i, "song");
  }
  server_.answerWith(QStringLiteral("search2"), [this](const ReceivedRequest& r) { return songPage(r); });
  server_.answerWith(QStringLiteral("getAlbumList2"), [this](const ReceivedRequest& r) { return albumPage(r); });
  server_.answerWith(QStringLiteral("getAlbum"), [this](const ReceivedRequest& r) { return album(r); });
  server_.answerWith(QStringLiteral("getArtists"), [this](const ReceivedRequest& r) { return artists(r); });
  server_.answerWith(QStringLiteral("getPlaylists"), [this](const ReceivedRequest& r) { return playlists(r); });
  server_.answerWith(QStringLiteral("getPlaylist"), [this](const ReceivedRequest& r) { return playlist(r); });
  server_.answerWith(QStringLiteral("getScanStatus"), [this](const ReceivedRequest& r) { return scanStatus(r); });
}

QString FakeSubsonicLibrary::songId(int index) {
  return generatedSongId(index);
}

QString FakeSubsonicLibrary::albumId(int index) {
  return generatedAlbumId(index);
}

QString FakeSubsonicLibrary::artistId(int index) {
  return generatedArtistId(index);
}

QString FakeSubsonicLibrary::playlistId(int index) {
  return generatedPlaylistId(index);
}

QString FakeSubsonicLibrary::songPath(int index) const {
  const int albumIndex = albumOfSong(index);
  return QStringLiteral("%1/%2/%3 - %4.flac")
      .arg(generatedArtistName(albumIndex % shape_.artists), generatedAlbumName(albumIndex))
      .arg(index % songsPerAlbum_ + 1, 2, 10, QLatin1Char('0'))
      .arg(generatedSongTitle(index));
}

void FakeSubsonicLibrary::failRequest(const QString& method, int nth) {
  failures_[method] << nth;
}

void FakeSubsonicLibrary::holdAnswers(const QString& method, std::function<std::chrono::milliseconds(int)> hold) {
  holds_.insert(method, std::move(hold));
}

void FakeSubsonicLibrary::failRequestWith(const QString& method, const QString& member, const QString& value) {
  memberFailures_[method].append({member, value});
}

bool FakeSubsonicLibrary::failsNow(const ReceivedRequest& request, const QString& method) {
  const bool nthFails = failures_.value(method).contains(++requestCounts_[method]);
  for (const auto& [member, value] : memberFailures_.value(method)) {
    if (request.queryValue(member) == value) {
      return true;
    }
  }
  return nthFails;
}

FakeAnswer FakeSubsonicLibrary::answer(const ReceivedRequest& request, const QString& method,
                                       const QByteArray& children) {
  FakeAnswer made = failsNow(request, method)
                        ? FakeSubsonicServer::xml(server_.errorEnvelope(0, QStringLiteral("Internal server error")))
                        : FakeSubsonicServer::xml(server_.okEnvelope(children));
  if (const auto hold = holds_.constFind(method); hold != holds_.constEnd()) {
    made.delayed((*hold)(requestCounts_.value(method)));
  }
  return made;
}

FakeAnswer FakeSubsonicLibrary::refused(const ReceivedRequest& request, const QString& problem) {
  problems_ << request.path + QLatin1Char('?') + request.rawQuery + QStringLiteral(": ") + problem;
  return FakeSubsonicServer::xml(server_.errorEnvelope(10, QStringLiteral("Required parameter is missing")));
}

QByteArray FakeSubsonicLibrary::songElement(int index, const char* element) const {
  const int albumIndex = albumOfSong(index);
  const int artistIndex = albumIndex % shape_.artists;
  const QByteArray artist = escaped(generatedArtistName(artistIndex));
  const QByteArray id = songId(index).toUtf8();
  const QByteArray albumKey = albumId(albumIndex).toUtf8();
  const QByteArray artistKey = artistId(artistIndex).toUtf8();
  const QByteArray genre = index % 3 == 0 ? "Rock" : "Jazz";
  return QByteArray("<") + element + " id=\"" + id + "\" parent=\"" + albumKey + "\" isDir=\"false\" title=\"" +
         escaped(generatedSongTitle(index)) + "\" album=\"" + escaped(generatedAlbumName(albumIndex)) +
         "\" artist=\"" + artist +
         "\" track=\"" + number(index % songsPerAlbum_ + 1) + "\" year=\"" + number(1970 + albumIndex % 50) +
         "\" genre=\"" + genre + "\" coverArt=\"mf-" + id + "_" + albumKey + "\" size=\"" +
         number(20'000'000 + index * 37 % 9'000'000) + "\" contentType=\"audio/flac\" suffix=\"flac\" duration=\"" +
         number(120 + index % 300) + "\" bitRate=\"" + number(800 + index % 400) + "\" path=\"" +
         escaped(songPath(index)) + "\"" + playCountAttribute(index % 11) + " discNumber=\"1\" created=\"" +
         createdTime(index) + "\" albumId=\"" + albumKey + "\" artistId=\"" + artistKey +
         "\" type=\"music\" isVideo=\"false\" bpm=\"0\" comment=\"\" sortName=\"\" mediaType=\"song\" "
         "musicBrainzId=\"\" channelCount=\"2\" samplingRate=\"44100\" bitDepth=\"16\" displayArtist=\"" +
         artist + "\" displayAlbumArtist=\"" + artist + "\" displayComposer=\"\" explicitStatus=\"\">"
         "<genres name=\"" + genre + "\"></genres>"
         "<replayGain trackGain=\"-7.5\" albumGain=\"-7.1\" trackPeak=\"0.98\" albumPeak=\"1\"></replayGain>"
         "<artists id=\"" + artistKey + "\" name=\"" + artist + "\"></artists>"
         "<albumArtists id=\"" + artistKey + "\" name=\"" + artist + "\"></albumArtists>"
         "</" + element + ">";
}

QByteArray FakeSubsonicLibrary::albumElement(int index, bool withSongs) const {
  const int first = index * songsPerAlbum_;
  const int last = std::min(shape_.songs, first + songsPerAlbum_);
  const int count = std::max(0, last - first);
  const int artistIndex = index % shape_.artists;
  const QByteArray title = escaped(generatedAlbumName(index));
  QByteArray element = "<album id=\"" + albumId(index).toUtf8() + "\" parent=\"" + artistId(artistIndex).toUtf8() +
                       "\" isDir=\"true\" title=\"" + title + "\" name=\"" + title + "\" album=\"" + title +
                       "\" artist=\"" + escaped(generatedArtistName(artistIndex)) + "\" year=\"" +
                       number(1970 + index % 50) + "\" genre=\"Rock\" coverArt=\"al-" + albumId(index).toUtf8() +
                       "\" duration=\"" + number(count * 240) + "\" playCount=\"" + number(index % 13) +
                       "\" created=\"" + createdTime(index) + "\" artistId=\"" + artistId(artistIndex).toUtf8() +
                       "\" songCount=\"" + number(count) + "\" isVideo=\"false\" sortName=\"\" mediaType=\"album\" "
                       "musicBrainzId=\"\" displayArtist=\"" + escaped(generatedArtistName(artistIndex)) + "\">";
  if (withSongs) {
    for (int i = first; i < last; ++i) {
      element += songs_.at(i);
    }
  }
  return element + "</album>";
}

QByteArray FakeSubsonicLibrary::playlistElement(int index, bool withEntries) const {
  const int count = std::min(shape_.songsPerPlaylist, shape_.songs);
  QByteArray element = "<playlist id=\"" + playlistId(index).toUtf8() + "\" name=\"Playlist " + number(index) +
                       "\" comment=\"\" songCount=\"" + number(count) + "\" duration=\"" + number(count * 240) +
                       "\" public=\"false\" owner=\"alice\" created=\"" + createdTime(index) + "\" changed=\"" +
                       createdTime(index) + "\" coverArt=\"pl-" + playlistId(index).toUtf8() + "\">";
  if (withEntries) {
    for (int i = 0; i < count; ++i) {
      element += songElement((index * 97 + i) % shape_.songs, "entry");
    }
  }
  return element + "</playlist>";
}

FakeAnswer FakeSubsonicLibrary::songPage(const ReceivedRequest& request) {
  const std::optional<int> count = integerMember(request, QStringLiteral("songCount"));
  const std::optional<int> offset = integerMember(request, QStringLiteral("songOffset"));
  if (request.queryValue(QStringLiteral("query")) != QStringLiteral("\"\"") || !count || !offset || *count < 0 ||
      *offset < 0 || integerMember(request, QStringLiteral("albumCount")) != 0 ||
      integerMember(request, QStringLiteral("artistCount")) != 0) {
    return refused(request, QStringLiteral("not a song listing"));
  }
  QByteArray children = "<searchResult2>";
  for (int i = *offset; i < std::min(shape_.songs, *offset + *count); ++i) {
    children += songs_.at(i);
  }
  return answer(request, QStringLiteral("search2"), children + "</searchResult2>");
}

FakeAnswer FakeSubsonicLibrary::albumPage(const ReceivedRequest& request) {
  const std::optional<int> size = integerMember(request, QStringLiteral("size"));
  const std::optional<int> offset = integerMember(request, QStringLiteral("offset"));
  if (request.queryValue(QStringLiteral("type")) != QStringLiteral("newest") || !size || !offset || *size < 1 ||
      *size > 500 || *offset < 0) {
    return refused(request, QStringLiteral("not a newest-album page"));
  }
  QByteArray children = "<albumList2>";
  for (int i = *offset; i < std::min(shape_.albums, *offset + *size); ++i) {
    children += albumElement(i, false);
  }
  return answer(request, QStringLiteral("getAlbumList2"), children + "</albumList2>");
}

FakeAnswer FakeSubsonicLibrary::album(const ReceivedRequest& request) {
  const std::optional<int> index = indexOfId(request.queryValue(QStringLiteral("id")), shape_.albums, albumId);
  if (!index) {
    return refused(request, QStringLiteral("no such album"));
  }
  return answer(request, QStringLiteral("getAlbum"), albumElement(*index, true));
}

FakeAnswer FakeSubsonicLibrary::artists(const ReceivedRequest& request) {
  QMap<QString, QByteArray> byLetter;
  for (int i = 0; i < shape_.artists; ++i) {
    const QString letter = i % 5 == 0 ? QStringLiteral("#") : QStringLiteral("A");
    const int albums = shape_.albums / shape_.artists + (i < shape_.albums % shape_.artists ? 1 : 0);
    // The server leaves out a count of 0, as it does every empty member it may omit.
    const QByteArray albumCount = albums > 0 ? " albumCount=\"" + number(albums) + "\"" : QByteArray();
    byLetter[letter] += "<artist id=\"" + artistId(i).toUtf8() + "\" name=\"" + escaped(generatedArtistName(i)) +
                        "\" coverArt=\"ar-" + artistId(i).toUtf8() + "\"" + albumCount +
                        " artistImageUrl=\"\"></artist>";
  }
  QByteArray children = "<artists ignoredArticles=\"The El La Los Las Le Les\">";
  for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
    children += "<index name=\"" + escaped(it.key()) + "\">" + it.value() + "</index>";
  }
  return answer(request, QStringLiteral("getArtists"), children + "</artists>");
}

FakeAnswer FakeSubsonicLibrary::playlists(const ReceivedRequest& request) {
  QByteArray children = "<playlists>";
  for (int i = 0; i < shape_.playlists; ++i) {
    children += playlistElement(i, false);
  }
  return answer(request, QStringLiteral("getPlaylists"), children + "</playlists>");
}

FakeAnswer FakeSubsonicLibrary::playlist(const ReceivedRequest& request) {
  const std::optional<int> index =
      indexOfId(request.queryValue(QStringLiteral("id")), shape_.playlists, playlistId);
  if (!index) {
    return FakeSubsonicServer::xml(server_.errorEnvelope(70, QStringLiteral("Playlist not found")));
  }
  return answer(request, QStringLiteral("getPlaylist"), playlistElement(*index, true));
}

FakeAnswer FakeSubsonicLibrary::scanStatus(const ReceivedRequest& request) {
  return answer(request, QStringLiteral("getScanStatus"),
                "<scanStatus scanning=\"false\" count=\"" + number(reportedCount_) + "\" folderCount=\"" +
                    number(shape_.albums) + "\" lastScan=\"2024-06-01T12:00:00Z\"></scanStatus>");
}

}  // namespace lirafon::testing
