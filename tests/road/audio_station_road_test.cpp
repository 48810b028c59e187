#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <nlohmann/json.hpp>

#include "support/fake_audiostation_server.h"
#include "road_session.h"

namespace lirafon {
namespace {

using testing::FakeAudioStationServer;
using testing::RoadSession;

// The "data" member of a recorded answer.
nlohmann::ordered_json fixtureData(const QString& name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/audiostation/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    return nlohmann::ordered_json::object();
  }
  return nlohmann::ordered_json::parse(file.readAll().toStdString())["data"];
}

// Synology Audio Station: sign in through the page, the home page fills, all songs list the
// server's.
TEST(AudioStationRoadTest, SignInHomeAndSongs) {
  RoadSession road;
  QString problem;
  ASSERT_TRUE(road.start(&problem)) << problem.toStdString();
  FakeAudioStationServer server("alice", "s3cret");
  const nlohmann::ordered_json songs = fixtureData("song_list.json");
  server.answer("SYNO.AudioStation.Song", "list", songs);
  server.answer("SYNO.AudioStation.Album", "list", fixtureData("album_list.json"));
  server.answer("SYNO.AudioStation.Artist", "list", fixtureData("artist_list.json"));
  server.answer("SYNO.AudioStation.Playlist", "list", fixtureData("playlist_list.json"));
  const nlohmann::ordered_json playlists = fixtureData("playlist_getinfo.json");
  server.answer("SYNO.AudioStation.Playlist", "getinfo", playlists);
  server.answer("SYNO.AudioStation.Info", "getinfo", fixtureData("info_getinfo.json"));

  road.signInAndWaitForTheLibrary(MusicServerType::audioStation, {{LoginField::addressOrId, server.baseUrl()},
                                                                  {LoginField::username, "alice"},
                                                                  {LoginField::password, "s3cret"}});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  road.waitForHomeAlbums();
  const QStringList titles = road.openAllSongs();
  // The library holds the listed songs and the playlists' songs, each once.
  QSet<QString> ids;
  for (const auto& song : songs["songs"]) {
    ids.insert(QString::fromStdString(song.value("id", std::string())));
    EXPECT_TRUE(titles.contains(QString::fromStdString(song.value("title", std::string()))));
  }
  for (const auto& playlist : playlists["playlists"]) {
    for (const auto& song : playlist["additional"]["songs"]) {
      ids.insert(QString::fromStdString(song.value("id", std::string())));
    }
  }
  EXPECT_EQ(titles.size(), ids.size());
  EXPECT_TRUE(server.problems().isEmpty()) << server.problems().join("\n").toStdString();
}

}  // namespace
}  // namespace lirafon
