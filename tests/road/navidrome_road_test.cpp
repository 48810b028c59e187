#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/fake_navidrome_server.h"
#include "road_session.h"

namespace lirafon {
namespace {

using testing::FakeNavidromeServer;
using testing::RoadSession;

QByteArray fixture(const QString& name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/navidrome/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Navidrome: sign in through the page, the home page fills, all songs list the server's.
TEST(NavidromeRoadTest, SignInHomeAndSongs) {
  RoadSession road;
  QString problem;
  ASSERT_TRUE(road.start(&problem)) << problem.toStdString();
  FakeNavidromeServer server("alice", "wonder&land");
  server.answerSubsonic("ping");
  server.answerSubsonic("getScanStatus", R"("scanStatus": {"scanning": false, "count": 3, "folderCount": 2})");
  server.answerNative("GET", "/api/song", FakeNavidromeServer::list(fixture("songs.json"), 3));
  server.answerNative("GET", "/api/album", FakeNavidromeServer::list(fixture("albums.json"), 2));
  server.answerNative("GET", "/api/artist", FakeNavidromeServer::list(fixture("artists.json"), 2));
  server.answerNative("GET", "/api/playlist", FakeNavidromeServer::list(fixture("playlists.json"), 2));
  for (const QJsonValue& playlist : QJsonDocument::fromJson(fixture("playlists.json")).array()) {
    const QString id = playlist[QStringLiteral("id")].toString();
    server.answerNative("GET", "/api/playlist/" + id,
                        testing::FakeAnswer{.headers = {{"Content-Type", "application/json"}},
                                            .body = QJsonDocument(playlist.toObject()).toJson()});
    server.answerNative("GET", "/api/playlist/" + id + "/tracks",
                        FakeNavidromeServer::list(fixture("playlist_tracks.json"), 2));
  }

  road.signInAndWaitForTheLibrary(MusicServerType::navidrome, {{LoginField::hostAddress, server.baseUrl()},
                                                               {LoginField::username, "alice"},
                                                               {LoginField::password, "wonder&land"}});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  road.waitForHomeAlbums();
  const QStringList titles = road.openAllSongs();
  EXPECT_EQ(titles.size(), 3);
  EXPECT_TRUE(titles.contains("Hunter"));
  EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString();
}

}  // namespace
}  // namespace lirafon
