#include "subsonic_service_fixture.h"

namespace lirafon {
namespace {

using testing::FakeSubsonicServer;

QStringList ids(int from, int count) {
  QStringList list;
  for (int i = from; i < from + count; ++i) {
    list.append(QString::number(i));
  }
  return list;
}

QStringList valuesOf(const testing::ReceivedRequest& request, const QString& name) {
  QStringList values;
  for (const auto& [member, value] : request.query) {
    if (member == name) {
      values.append(value);
    }
  }
  return values;
}

TEST_F(SubsonicServiceTest, PlaylistSongsComeWholeWithTheirPositions) {
  answerFixture("getPlaylist", "get_playlist.xml");
  const PageResult<Song> page = run(service->getPlaylistSongs("pl-1", 3, 10));
  ASSERT_EQ(page.items.size(), 3);
  EXPECT_EQ(page.items.at(0).removeId, "0");
  EXPECT_EQ(page.items.at(2).removeId, "2");
  EXPECT_EQ(page.items.at(2).id, page.items.at(0).id);
  EXPECT_EQ(page.page, 1);
  EXPECT_EQ(page.pageSize, 3);
  EXPECT_EQ(page.total, 3);
  EXPECT_TRUE(page.isLastPage());

  const std::optional<Playlist> playlist = run(service->getPlaylist("pl-1"));
  ASSERT_TRUE(playlist);
  EXPECT_EQ(playlist->songCount, 3);
}

TEST_F(SubsonicServiceTest, PlaylistAdditionsGoInBatchesOfTwentyBeforeRemovals) {
  server.answer("updatePlaylist", {});
  EXPECT_TRUE(run(service->updatePlaylist("pl-1", {ids(100, 45), {"3", "1"}, "Renamed"})));
  const QList<testing::ReceivedRequest> requests = server.requestsTo("updatePlaylist");
  ASSERT_EQ(requests.size(), 4);
  EXPECT_EQ(valuesOf(requests.at(0), "songIdToAdd"), ids(100, 20));
  EXPECT_EQ(valuesOf(requests.at(1), "songIdToAdd"), ids(120, 20));
  EXPECT_EQ(valuesOf(requests.at(2), "songIdToAdd"), ids(140, 5));
  EXPECT_EQ(valuesOf(requests.at(3), "songIndexToRemove"), (QStringList{"3", "1"}));
  for (const testing::ReceivedRequest& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.queryValue("playlistId"), "pl-1");
    EXPECT_EQ(request.queryValue("name"), "Renamed");
  }
  EXPECT_EQ(queryShape(requests.at(2)),
            (QStringList{"songIdToAdd=140", "songIdToAdd=141", "songIdToAdd=142", "songIdToAdd=143",
                         "songIdToAdd=144", "auth", "playlistId=pl-1", "name=Renamed"}));
}

TEST_F(SubsonicServiceTest, PlaylistRemovalsGoHighestPositionFirst) {
  // Each batch is applied before the next arrives, so lower positions must go last to keep
  // pointing at the chosen entries.
  server.answer("updatePlaylist", {});
  QStringList positions = ids(0, 25);
  std::reverse(positions.begin(), positions.begin() + 10);
  positions.append("100");
  EXPECT_TRUE(run(service->updatePlaylist("pl-1", {{}, positions, std::nullopt})));
  const QList<testing::ReceivedRequest> requests = server.requestsTo("updatePlaylist");
  ASSERT_EQ(requests.size(), 2);
  QStringList first{"100"};
  for (int i = 24; i >= 6; --i) {
    first.append(QString::number(i));
  }
  EXPECT_EQ(valuesOf(requests.at(0), "songIndexToRemove"), first);
  EXPECT_EQ(valuesOf(requests.at(1), "songIndexToRemove"), (QStringList{"5", "4", "3", "2", "1", "0"}));
  EXPECT_FALSE(requests.at(0).hasQuery("name"));
}

TEST_F(SubsonicServiceTest, CreatePlaylistTakesTheCreatedId) {
  server.answer("getPlaylists", {});
  server.answer("createPlaylist", R"(<playlist id="pl-9" name="New"/>)");
  EXPECT_EQ(run(service->createPlaylist("New")), "pl-9");
  EXPECT_EQ(queryShapeOf("createPlaylist"), (QStringList{"auth", "name=New"}));
}

// Servers that answer without the new playlist keep whole seconds: two playlists of one name
// created within a second share their creation time, and only what was listed before the
// create tells the new one.
TEST_F(SubsonicServiceTest, CreatePlaylistFindsTheNewPlaylistAmongThoseListedBefore) {
  server.answer("createPlaylist", {});
  struct Case {
    const char* name;
    QByteArray before;
    QByteArray after;
    QString requested;
    std::optional<QString> found;
  };
  const QByteArray first = R"(<playlist id="a" name="New" created="2024-03-05T08:00:00Z"/>)";
  const QByteArray old = R"(<playlist id="d" name="Old" created="2024-03-04T08:00:00Z"/>)";
  const Case cases[] = {
      {"second of two within a second", first + old,
       first + R"(<playlist id="b" name="New" created="2024-03-05T08:00:00Z"/>)" + old, "New", QString("b")},
      {"the first", old, old + R"(<playlist id="b" name="New" created="2024-03-05T08:00:00Z"/>)", "New", QString("b")},
      {"a later playlist of another name", old,
       R"(<playlist id="b" name="New" created="2024-03-05T08:00:00Z"/><playlist id="e" name="Else" created="2024-03-06T08:00:00Z"/>)" + old,
       "New", QString("b")},
      {"nothing new of that name", first + old, first + old, "New", std::nullopt},
      {"names compare exactly", old, old + R"(<playlist id="b" name="New" created="2024-03-05T08:00:00Z"/>)", "new",
       std::nullopt},
  };
  for (const Case& c : cases) {
    server.answerSequence("getPlaylists", {FakeSubsonicServer::xml(server.okEnvelope("<playlists>" + c.before + "</playlists>")),
                                           FakeSubsonicServer::xml(server.okEnvelope("<playlists>" + c.after + "</playlists>"))});
    EXPECT_EQ(run(service->createPlaylist(c.requested)), c.found) << c.name;
  }
}

}  // namespace
}  // namespace lirafon
