/*
 * Tests the stored playlists and their entries, and the repository functions that combine them
 * with a server. The first tests use the tables alone. Later ones script a service in memory or
 * use fake Subsonic and Audio Station servers, call a repository function, and then look at both
 * what was asked of the server and what the tables hold. An entry has a position and a separate
 * key for its removal, and most of the checks depend on keeping the two apart.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/event_bus.h"
#include "library/playlist_changed_event.h"
#include "library/playlist_repository.h"
#include "library/playlist_store.h"
#include "library/song_store.h"
#include "library/sql_values.h"
#include "repository_fixture.h"
#include "servers/audiostation/audio_station_service.h"
#include "support/fake_audiostation_server.h"

namespace lirafon {
namespace {

using PlaylistRepositoryTest = RepositoryTest;

// Both times are set to the same value. The creation time matters to the tests, because it decides
// the order of the list.
PlaylistEntity playlistNamed(const QString& id, const QString& name, QDateTime created) {
  PlaylistEntity playlist;
  playlist.id = id;
  playlist.name = name;
  playlist.owner = "alice";
  playlist.createTime = created;
  playlist.updateTime = created;
  return playlist;
}

// index is the stored position in the playlist and removeId the server's key for the entry. The
// tests give them different values to show which of the two a query uses.
PlaylistSongRelation entry(const QString& playlistId, const QString& songId, qint64 index, const QString& removeId) {
  return {playlistId, "List", songId, "Title " + songId, index, removeId};
}

// Entries at positions first.. of a playlist, song ids "s" + position, entry key the position.
PageResult<Song> playlistPage(int first, int count, std::optional<int> total, int page, int pageSize) {
  // total is passed on as given and need not agree with the number of items, so a page can claim a
  // longer playlist.
  PageResult<Song> result{{}, total, page, pageSize};
  for (int position = first; position < first + count; ++position) {
    Song song;
    song.id = QStringLiteral("s%1").arg(position);
    song.title = QStringLiteral("Song %1").arg(position);
    song.type = "music";
    song.removeId = QString::number(position);
    result.items << song;
  }
  return result;
}

// songCount is independent of the entries, so a playlist can be written without listing its songs.
QByteArray subsonicPlaylist(const QStringList& entryIds, int songCount) {
  return QStringLiteral("<playlist id=\"pl-1\" name=\"Morning\" owner=\"alice\" public=\"true\" songCount=\"%1\" "
                        "duration=\"0\" created=\"2024-03-01T08:00:00Z\" changed=\"2024-03-02T08:00:00Z\">")
             .arg(songCount)
             .toUtf8() +
         subsonicSongElements(entryIds, "entry") + "</playlist>";
}

// Writes each row as song@position#key, for example "b@1#9". The key also orders rows that share a
// position.
QStringList relationRows(SQLite::Database& c, const QString& playlistId) {
  QStringList rows;
  for (const RowMap& row : queryRows(c, "SELECT song_id, list_index, remove_id FROM song_list_relation "
                                        "WHERE song_list_id = ? ORDER BY list_index, remove_id", {playlistId})) {
    rows << QStringLiteral("%1@%2#%3").arg(row["song_id"].toString(), row["list_index"].toString(),
                                           row["remove_id"].toString());
  }
  return rows;
}

TEST_F(PlaylistRepositoryTest, PlaylistRowsKeepTheirEntriesWhenDeleted) {
  run(savePlaylistRows({playlistNamed("old", "Old", QDateTime(QDate(2020, 1, 1), QTime())),
                        playlistNamed("new", "New", QDateTime(QDate(2024, 1, 1), QTime()))}));
  // The newest playlist comes first, although the older one was saved first.
  EXPECT_EQ(idsOf(run(allPlaylistRows())), (QStringList{"new", "old"}));
  PlaylistEntity renamed = playlistNamed("old", "Renamed", QDateTime(QDate(2020, 1, 1), QTime()));
  renamed.songCount = 7;
  EXPECT_EQ(run(updatePlaylistRow(renamed)), 1);
  EXPECT_EQ(run(allPlaylistRows()).last().name, "Renamed");

  run(savePlaylistSongRelations({entry("old", "a", 0, "0")}));
  EXPECT_EQ(run(deletePlaylistRow("old")), 1);
  EXPECT_EQ(idsOf(run(allPlaylistRows())), QStringList{"new"});
  // Deleting the playlist's row leaves its entries in the table; they have a deletion of their
  // own, deleteRelationsOfPlaylist.
  EXPECT_TRUE(run(isSongInPlaylist("old", "a")));
}

TEST_F(PlaylistRepositoryTest, EntryQueriesCountAndFindTheirRows) {
  run(savePlaylistSongRelations({entry("p1", "a", 0, "10"), entry("p1", "b", 1, "9"), entry("p1", "a", 2, "11"),
                                 entry("p2", "a", 0, "x1")}));
  EXPECT_EQ(run(countPlaylistsOfSong("a")), 2) << "a song twice in one playlist counts it once";
  EXPECT_TRUE(run(isSongInPlaylist("p1", "b")));
  EXPECT_FALSE(run(isSongInPlaylist("p2", "b")));
  // The keys come back in text order, in which "10" and "11" stand before "9".
  EXPECT_EQ(run(removeIdsOfSongsInPlaylist("p1", {"a", "b"})), (QStringList{"10", "11", "9"}));
  QStringList inRange;
  // The range is compared by number. As text, "9" sorts after "10", and a range from 9 to 10 would
  // be empty.
  for (const PlaylistSongRelation& relation : run(relationsInRemoveRange("p1", 9, 10))) inRange << relation.removeId;
  EXPECT_EQ(inRange, (QStringList{"9", "10"}));

  run(deleteRelationsOfSongsInPlaylist("p1", {"a"}));
  EXPECT_EQ(onDb([](SQLite::Database& c) { return relationRows(c, "p1"); }), QStringList{"b@1#9"});
  // What is left by now is b in p1 and a in p2, hence two rows.
  EXPECT_EQ(run(deleteRelationsOfSongs({"a", "b"})), 2);

  // Without a database, saving reports 0 rows, the lookups answer with false, 0 or an empty list,
  // and the deletion does nothing. The two reads that list playlists or their songs fail instead,
  // so a caller can tell "no database" from "nothing stored".
  setAppDatabase(nullptr);
  EXPECT_EQ(run(savePlaylistRow(playlistNamed("p", "P", QDateTime::currentDateTime()))), 0);
  EXPECT_FALSE(run(isSongInPlaylist("p1", "b")));
  EXPECT_EQ(run(countPlaylistsOfSong("a")), 0);
  EXPECT_TRUE(run(removeIdsOfSongsInPlaylist("p1", {"a"})).isEmpty());
  EXPECT_TRUE(run(relationsInRemoveRange("p1", 0, 9)).isEmpty());
  run(deleteRelationsOfPlaylist("p1"));
  EXPECT_TRUE(testing::outcomeOf(allPlaylistRows()).failed());
  EXPECT_TRUE(testing::outcomeOf(localPlaylistSongsPage(1, 50, "p1", SortType::addTimeAsc)).failed());
}

TEST_F(PlaylistRepositoryTest, PagesStoreTheirEntriesAtTheirPlaylistPositions) {
  const auto scripted = useScripted(MusicServerType::navidrome);
  scripted->onGetPlaylistSongs = [](int page, int pageSize) {
    const int first = (page - 1) * pageSize;
    // Page 3 of 50 starts at 100 and gets the remaining 20 entries; page 4 would start at 150, and
    // the clamp turns -30 into 0.
    return playlistPage(first, std::clamp(120 - first, 0, pageSize), 120, page, pageSize);
  };
  run(savePlaylistSongRelations({entry("pl", "stale", 0, "stale")}));

  // Page 2 of 50 covers the positions 50 to 99. They are stored under their places in the whole
  // playlist, not as 0 to 49, and the entry saved above at position 0 stays: 50 + 1 = 51 rows.
  const PageResult<SongEntity> second = run(songsInPlaylist(service, "pl", "List", 50, SortType::addTimeAsc, 2));
  EXPECT_EQ(second.items.first().id, "s50");
  const QStringList rows = onDb([](SQLite::Database& c) { return relationRows(c, "pl"); });
  EXPECT_EQ(rows.size(), 51) << "a page read keeps the other stored entries";
  EXPECT_EQ(rows.at(1), "s50@50#50");
  EXPECT_EQ(rows.last(), "s99@99#99");
  EXPECT_EQ(idsOf(run(localPlaylistSongsPage(1, 2, "pl", SortType::addTimeDesc)).items), (QStringList{"s99", "s98"}));

  // A page size of 0 asks for the whole playlist, which is read from the server in pages of 500.
  const PageResult<SongEntity> whole = run(songsInPlaylist(service, "pl", "List", 0, SortType::addTimeAsc));
  EXPECT_EQ(whole.items.size(), 120);
  EXPECT_EQ(whole.pageSize, 0);
  EXPECT_EQ(scripted->playlistPagesAsked.last(), std::pair(1, 500)) << "120 < 500 ends the reading";
  const QStringList replaced = onDb([](SQLite::Database& c) { return relationRows(c, "pl"); });
  EXPECT_EQ(replaced.size(), 120) << "a whole read replaces every stored entry";
  EXPECT_EQ(replaced.first(), "s0@0#0");
}

TEST_F(PlaylistRepositoryTest, AnEntryWithoutKeyFailsTheReadWhichTheStoredEntriesAnswer) {
  const auto scripted = useScripted(MusicServerType::navidrome);
  run(saveSongs({makeSong("s1"), makeSong("s2")}));
  // s1 is listed twice under different keys, and "missing" has no row in the song table.
  run(savePlaylistSongRelations({entry("pl", "s1", 0, "e1"), entry("pl", "s2", 1, "e2"), entry("pl", "s1", 2, "e3"),
                                 entry("pl", "missing", 3, "e4")}));
  scripted->onGetPlaylistSongs = [](int page, int pageSize) {
    PageResult<Song> answer = playlistPage(0, 1, 1, page, pageSize);
    // An entry without a key could not be removed later, so the answer as a whole is rejected and
    // the stored entries are used.
    answer.items.first().removeId.reset();
    return answer;
  };
  const PageResult<SongEntity> page = run(songsInPlaylist(service, "pl", "List", 50, SortType::addTimeAsc));
  EXPECT_EQ(idsOf(page.items), (QStringList{"s1", "s2", "s1"})) << "a song twice is listed twice; a missing row not";
  // The total counts the entries that have a song row, so it is 3 and not 4.
  EXPECT_EQ(page.total, 3);
  EXPECT_EQ(page.items.first().removeId, "e1");
  EXPECT_TRUE(log.text().contains("songsInPlaylist error: "));

  // An exception from the server leads to the stored entries in the same way as an unusable
  // answer.
  scripted->onGetPlaylistSongs = [](int, int) -> PageResult<Song> { throw std::runtime_error("unreachable"); };
  const PageResult<SongEntity> shuffled = run(songsInPlaylist(service, "pl", "List", 0, SortType::random));
  EXPECT_EQ(shuffled.items.size(), 3) << "a whole read lists every stored entry";
}

TEST_F(PlaylistRepositoryTest, ASubsonicPlaylistComesWholeInOneCall) {
  QStringList ids;
  // 1200 entries would take three pages of 500 elsewhere. A Subsonic answer carries the whole
  // playlist, so one call has to do.
  for (int i = 0; i < 1200; ++i) ids << QString::number(i);
  server.answer("getPlaylist", subsonicPlaylist(ids, 1200));
  const PageResult<SongEntity> whole = run(songsInPlaylist(service, "pl-1", "Morning", 0, SortType::addTimeAsc));
  EXPECT_EQ(server.countOf("getPlaylist"), 1);
  EXPECT_EQ(whole.items.size(), 1200);
  EXPECT_EQ(run(localPlaylistSongsPage(1, 0, "pl-1", SortType::addTimeAsc)).total, 1200);
}

TEST_F(PlaylistRepositoryTest, RefreshStoresTheCountOfAPlaylistListedAsEmptyAndAnnouncesIt) {
  const auto scripted = useScripted(MusicServerType::navidrome);
  // The lambda below captures this by reference, so resetting it later makes the playlist vanish
  // from the server.
  std::optional<Playlist> onServer = playlistNamed("pl", "Morning", QDateTime::currentDateTime());
  scripted->onGetPlaylist = [&onServer](const QString&) { return onServer; };
  scripted->onGetPlaylistSongs = [](int page, int pageSize) { return playlistPage(0, pageSize, 30, page, pageSize); };
  QObject listener;
  QList<PlaylistChangedEvent> events;
  appEventBus().subscribe<PlaylistChangedEvent>(&listener, [&events](const PlaylistChangedEvent& e) { events << e; });

  run(refreshPlaylist("pl"));
  // The event arrives through the event loop, so it has to be processed before the list is read.
  QCoreApplication::processEvents();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events.first().playlist.id, "pl");
  // The count is the number of entries read, here one, and not the total of 30 in the answer. The
  // refresh asks for page 1 with a size of 1.
  EXPECT_EQ(events.first().playlist.songCount, 1);
  EXPECT_EQ(events.first().operation, OperationType::add);
  EXPECT_EQ(run(allPlaylistRows()).first().songCount, 1);
  EXPECT_EQ(scripted->playlistPagesAsked, (QList<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(onDb([](SQLite::Database& c) { return relationRows(c, "pl"); }), QStringList{"s0@0#0"});

  // When the server no longer knows the playlist, the refresh deletes the local row and announces
  // nothing.
  onServer.reset();
  run(refreshPlaylist("pl"));
  QCoreApplication::processEvents();
  EXPECT_EQ(events.size(), 1) << "no event for a playlist the server no longer has";
  EXPECT_TRUE(run(allPlaylistRows()).isEmpty());
}

TEST_F(PlaylistRepositoryTest, DirectModeListsTheServersPlaylistsOrTheStoredOnes) {
  run(savePlaylistRow(playlistNamed("stored", "Stored", QDateTime::currentDateTime())));
  setDirectMode(true);
  server.answer("getPlaylists", "<playlists/>");
  // An empty answer from the server falls back to the stored playlists instead of clearing them.
  EXPECT_EQ(idsOf(run(playlistsExt(service))), QStringList{"stored"}) << "an empty server list";
  server.answer("getPlaylists", "<playlists>" + subsonicPlaylist({}, 0) + "</playlists>");
  EXPECT_EQ(idsOf(run(playlistsExt(service))), QStringList{"pl-1"});
  // The playlists listed by the server are stored as well, next to the one already there.
  EXPECT_EQ(run(allPlaylistRows()).size(), 2);
}

// The stored entries of a playlist are only those read so far (the removal's refresh stores one),
// so the range is read from the server itself.
TEST_F(PlaylistRepositoryTest, AudioStationRemovesARangeItHasJustReadAndAddsBackTheEntriesInIt) {
  const auto scripted = useScripted(MusicServerType::audioStation);
  // Captured by reference, so the test can lengthen or shorten the playlist between calls.
  int serverLength = 8;
  scripted->onGetPlaylistSongs = [&serverLength](int page, int pageSize) {
    const int first = (page - 1) * pageSize;
    return playlistPage(first, std::clamp(serverLength - first, 0, pageSize), serverLength, page, pageSize);
  };
  scripted->onUpdatePlaylist = [](const PlaylistChanges&) { return true; };
  run(savePlaylistSongRelations({entry("pl", "s0", 0, "0")}));

  EXPECT_TRUE(run(removeSongsFromPlaylistByRange("pl", {"3", "5"})));
  ASSERT_EQ(scripted->playlistUpdates.size(), 1);
  // The two values are the start of the range and its length, 5 - 3 + 1 = 3, not two keys. The
  // removal takes out the whole span, so s4, which was not chosen, is sent along to be put back.
  EXPECT_EQ(scripted->playlistUpdates.first().removeEntries, (QStringList{"3", "3"}));
  EXPECT_EQ(scripted->playlistUpdates.first().addSongIds, QStringList{"s4"});

  // Ranges across pages of 500 read every page they touch.
  serverLength = 1200;
  scripted->playlistPagesAsked.clear();
  // With 500 entries to a page, position 499 is the last of page 1, and 500 and 501 are on page 2.
  EXPECT_TRUE(run(removeSongsFromPlaylistByRange("pl", {"499", "501"})));
  EXPECT_EQ(scripted->playlistPagesAsked, (QList<std::pair<int, int>>{{1, 500}, {2, 500}}));
  EXPECT_EQ(scripted->playlistUpdates.last().removeEntries, (QStringList{"499", "3"}));
  EXPECT_EQ(scripted->playlistUpdates.last().addSongIds, QStringList{"s500"});

  // The playlist shrank on the server: positions 5 and up are gone.
  serverLength = 5;
  const auto refused = testing::outcomeOf(removeSongsFromPlaylistByRange("pl", {"3", "5"}));
  EXPECT_TRUE(refused.failed());
  EXPECT_EQ(scripted->playlistUpdates.size(), 2) << "nothing is sent for an incomplete range";

  // Keys that are not numbers give no range. The call returns false, unlike the failure above, and
  // sends nothing.
  EXPECT_FALSE(run(removeSongsFromPlaylistByRange("pl", {"x", ""})));
  EXPECT_EQ(scripted->playlistUpdates.size(), 2);
}

// A DiskStation playlist of `length` entries m0, m1, ...: "getinfo" answers the asked offset and
// limit, "updatesongs" replaces the range it is given with the songs it is given.
class DiskStationPlaylist {
 public:
  using Json = testing::FakeAudioStationServer::Json;

  // Both answers capture this object, so it must stay in place for as long as the station is
  // called.
  DiskStationPlaylist(testing::FakeAudioStationServer& station, int length) {
    for (int i = 0; i < length; ++i) entries << QStringLiteral("m%1").arg(i);
    station.answerWith(kApi, "getinfo", [this](const testing::ApiCallParams& call) { return page(call); });
    station.answerWith(kApi, "updatesongs", [this](const testing::ApiCallParams& call) {
      const int offset = call.value("offset")->toInt();
      const int limit = call.value("limit")->toInt();
      const QString songs = call.value("songs").value_or(QString());
      // Limits the removal to the entries that exist from the offset on.
      entries.remove(offset, std::min<qsizetype>(limit, entries.size() - offset));
      // Splitting an empty string would yield one empty entry, so a call without songs is handled
      // apart and only removes.
      const QStringList added = songs.isEmpty() ? QStringList() : songs.split(',');
      // Inserting at offset + i keeps the songs in the order they were sent.
      for (qsizetype i = 0; i < added.size(); ++i) entries.insert(offset + i, added.at(i));
      return testing::FakeAudioStationServer::success(Json::object());
    });
  }

  QStringList entries;
  static inline const QString kApi = QStringLiteral("SYNO.AudioStation.Playlist");

 private:
  // Returns the asked part of the playlist, cut off at its end, together with the offset and the
  // full length.
  testing::FakeAnswer page(const testing::ApiCallParams& call) const {
    const int offset = call.value("offset")->toInt();
    const int limit = call.value("limit")->toInt();
    Json songs = Json::array();
    for (qsizetype i = offset; i < std::min<qsizetype>(entries.size(), offset + limit); ++i) {
      songs.push_back(Json{{"id", entries.at(i).toStdString()},
                           {"title", entries.at(i).toStdString()},
                           {"path", "/music/" + entries.at(i).toStdString() + ".mp3"},
                           {"type", "file"},
                           {"additional", Json{{"song_tag", Json{{"album", "Road"}, {"artist", "Anna"}}},
                                               {"song_audio", Json{{"duration", 200}}}}}});
    }
    Json additional{{"songs", songs}, {"songs_offset", offset}, {"songs_total", entries.size()}};
    Json playlist{{"id", "pl"}, {"name", "List"}, {"library", "personal"}, {"type", "normal"},
                  {"additional", additional}};
    return testing::FakeAudioStationServer::success(
        Json{{"offset", 0}, {"total", 1}, {"playlists", Json::array({playlist})}});
  }
};

// The same removal against a DiskStation: what the server holds afterwards is exactly the
// playlist without the chosen entries.
TEST_F(PlaylistRepositoryTest, ADiskStationLosesOnlyTheChosenEntries) {
  testing::FakeAudioStationServer station("alice", "pw");
  useService(
      MusicServerType::audioStation,
      [this](std::shared_ptr<ServerProfile> made) { return std::make_shared<AudioStationService>(std::move(made), client()); },
      station.baseUrl());
  ASSERT_TRUE(run(service->login()));
  DiskStationPlaylist playlist(station, 8);
  // The stored entries are stale: the server's playlist changed since they were read.
  run(savePlaylistSongRelations({entry("pl", "old3", 3, "3"), entry("pl", "old5", 5, "5")}));

  // Of m0 to m7, the three entries from position 3 are replaced by m4 alone, which leaves six. The
  // stale rows old3 and old5 play no part: had they been used, m4 would be lost.
  EXPECT_TRUE(run(removeSongsFromPlaylistByRange("pl", {"3", "5"})));
  EXPECT_EQ(playlist.entries, (QStringList{"m0", "m1", "m2", "m4", "m6", "m7"}));
  const testing::ApiCallParams sent = station.callsOf(DiskStationPlaylist::kApi, "updatesongs").last();
  EXPECT_EQ(sent.value("offset"), "3");
  EXPECT_EQ(sent.value("limit"), "3");
  EXPECT_EQ(sent.value("songs"), "m4");

  // Entry 6 is gone from the server since it was listed: nothing is removed.
  EXPECT_TRUE(testing::outcomeOf(removeSongsFromPlaylistByRange("pl", {"4", "6"})).failed());
  EXPECT_EQ(playlist.entries.size(), 6);
  EXPECT_EQ(station.callsOf(DiskStationPlaylist::kApi, "updatesongs").size(), 1);
  EXPECT_TRUE(station.problems().isEmpty()) << station.problems().join("\n").toStdString();
}

}  // namespace
}  // namespace lirafon
