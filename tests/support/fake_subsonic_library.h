#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

#include "support/fake_subsonic_server.h"
#include "support/generated_library.h"

namespace lirafon::testing {

// A generated library served the way a Navidrome-like Subsonic server answers: "search2" with the
// query "" lists the songs by offset (without a total), "getAlbumList2" of type "newest" pages
// the albums, "getAlbum" gives an album with its songs, "getArtists" the artist index,
// "getPlaylists" and "getPlaylist" the playlists, "getScanStatus" the song count. Songs carry the
// attributes and OpenSubsonic children real servers send (genres, replay gain, artists), about
// 1 kB each; a fifth of the artists and a seventh of the titles are Chinese. What is empty is
// left out as the server leaves it out: a song never played has no "playCount", an artist without
// albums no "albumCount", and no song is starred. A request whose paging or id members are wrong
// gets Subsonic error 10 and is listed in `problems`.
class FakeSubsonicLibrary {
 public:
  FakeSubsonicLibrary(FakeSubsonicServer& server, LibraryShape shape);

  const LibraryShape& shape() const { return shape_; }
  static QString songId(int index);
  static QString albumId(int index);
  static QString artistId(int index);
  static QString playlistId(int index);
  int albumOfSong(int songIndex) const { return songIndex / songsPerAlbum_; }
  QString songPath(int index) const;

  // The `nth` request (from 1) to `method` is answered with Subsonic error 0.
  void failRequest(const QString& method, int nth);
  // So is every request to `method` whose query member `member` is `value`: requests that go out
  // together may arrive in any order, so this names one by what it asks for.
  void failRequestWith(const QString& method, const QString& member, const QString& value);
  // The `nth` request (from 1) to `method` is answered `hold(nth)` later, so that answers can
  // arrive in another order than their requests went out.
  void holdAnswers(const QString& method, std::function<std::chrono::milliseconds(int nth)> hold);
  // The count "getScanStatus" reports (default: the number of songs).
  void setReportedSongCount(qint64 count) { reportedCount_ = count; }

  const QStringList& problems() const { return problems_; }

 private:
  FakeAnswer answer(const ReceivedRequest& request, const QString& method, const QByteArray& children);
  FakeAnswer refused(const ReceivedRequest& request, const QString& problem);
  bool failsNow(const ReceivedRequest& request, const QString& method);

  FakeAnswer songPage(const ReceivedRequest& request);
  FakeAnswer albumPage(const ReceivedRequest& request);
  FakeAnswer album(const ReceivedRequest& request);
  FakeAnswer artists(const ReceivedRequest& request);
  FakeAnswer playlists(const ReceivedRequest& request);
  FakeAnswer playlist(const ReceivedRequest& request);
  FakeAnswer scanStatus(const ReceivedRequest& request);

  QByteArray songElement(int index, const char* element) const;
  QByteArray albumElement(int index, bool withSongs) const;
  QByteArray playlistElement(int index, bool withEntries) const;

  FakeSubsonicServer& server_;
  LibraryShape shape_;
  int songsPerAlbum_ = 1;
  qint64 reportedCount_ = 0;
  // The song elements, made once: a page is then a plain concatenation.
  QList<QByteArray> songs_;
  QHash<QString, int> requestCounts_;
  QHash<QString, QList<int>> failures_;
  QHash<QString, QList<std::pair<QString, QString>>> memberFailures_;
  QHash<QString, std::function<std::chrono::milliseconds(int)>> holds_;
  QStringList problems_;
};

}  // namespace lirafon::testing
