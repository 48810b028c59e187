/*
 * Saves songs and their local state through the song store and reads them back, by store calls or
 * by plain SQL in onDb where the raw row matters. The tests pin down what a later save from the
 * server may overwrite, that a failed batch leaves no trace, and how filters, pages and long id
 * lists behave. A song row and its local state live in separate tables joined by id, so several
 * tests change one and check the other. Where a call may fail, testing::outcomeOf turns the
 * failure into a value to inspect; elsewhere QCoro::waitFor runs the call to its end.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "library/song_store.h"
#include "library/sql_values.h"
#include "library_test_support.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using SongStoreTest = LibraryTest;

// Leaves everything but the id at its default, so a test sets just the state it is about.
LocalSong stateOf(const QString& id) {
  LocalSong state;
  state.id = id;
  return state;
}

TEST_F(SongStoreTest, SavedSongReadsBackWithItsLocalStateThroughTheJoin) {
  SongEntity song = makeSong("s1", "It's 100% \"quoted\"; DROP TABLE song; --");
  song.artists = {"A", "B"};
  song.artistIds = {"a1", "b1"};
  song.path = "/music/x.flac";
  song.localSong = stateOf("s1");
  song.localSong->cachedFilePath = "/cache/s1.flac";
  song.localSong->lastPlayProgress = 42;
  QCoro::waitFor(saveSong(song));

  const auto read = QCoro::waitFor(findSongById("s1"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, song.title);
  EXPECT_EQ(read->artists, (QStringList{"A", "B"}));
  EXPECT_EQ(read->path, song.path);
  ASSERT_TRUE(read->localSong);
  EXPECT_EQ(read->localSong->cachedFilePath, "/cache/s1.flac");
  EXPECT_EQ(read->localSong->lastPlayProgress, 42);
  // The DROP TABLE inside the title was stored as text: the table still exists and holds the one
  // song.
  EXPECT_EQ(onDb([](SQLite::Database& c) { return queryInteger(c, "SELECT count(*) FROM song"); }), 1);
}

TEST_F(SongStoreTest, ASongWithoutLocalRowReadsWithAnEmptyStateHoldingItsId) {
  QCoro::waitFor(saveSong(makeSong("s1")));
  auto read = QCoro::waitFor(findSongById("s1"));
  // A song without a local row still comes back with a state, so localSong is set even when
  // nothing was saved for it. An unknown song id, in contrast, gives no song at all.
  ASSERT_TRUE(read && read->localSong);
  EXPECT_EQ(read->localSong->id, "s1");
  EXPECT_FALSE(read->localSong->cachedFilePath);
  EXPECT_FALSE(QCoro::waitFor(findSongById("missing")));

  // This song was built in memory, not read from the store, and gets the same kind of empty state.
  const SongEntity fresh = QCoro::waitFor(attachLocalSongState(makeSong("s1")));
  ASSERT_TRUE(fresh.localSong);
  EXPECT_EQ(fresh.localSong->id, "s1");
}

TEST_F(SongStoreTest, LocalStateSurvivesAResaveFromTheServer) {
  LocalSong state = stateOf("s1");
  state.lastPlayProgress = 90;
  state.lastQueueOrder = 3;
  // The state is saved while no song row exists yet, so a local row must not depend on its song
  // being there.
  QCoro::waitFor(saveLocalSongState(state));
  QCoro::waitFor(saveSongs({makeSong("s1", "Old")}));
  // A server re-save carries no local state.
  QCoro::waitFor(saveSongs({makeSong("s1", "New")}));
  auto read = QCoro::waitFor(findSongById("s1"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, "New");
  EXPECT_EQ(read->localSong->lastPlayProgress, 90);
  // A song read with its state and saved back keeps it too.
  QCoro::waitFor(saveSongs({*read}));
  EXPECT_EQ(QCoro::waitFor(findLocalSongState("s1"))->lastPlayProgress, 90);
  // The queue position set at the start outlived the three saves as well, or the song would be
  // missing from the saved queue.
  EXPECT_EQ(idsOf(QCoro::waitFor(savedQueueSongs())), QStringList{"s1"});
}

// Subsonic servers leave the play count and last play time out of their songs: a search or a
// sync writing the song again keeps what the program counted, and a server that counts more wins.
TEST_F(SongStoreTest, PlaysCountedHereSurviveAResaveFromTheServer) {
  const QDateTime played(QDate(2024, 3, 1), QTime(10, 0));
  SongEntity counted = makeSong("s1");
  counted.playCount = 4;
  counted.lastPlayTime = played;
  QCoro::waitFor(saveSongs({counted}));
  // The first two fields are what the server sends, the last two what the row must hold
  // afterwards.
  struct Case {
    qint64 serverCount;
    std::optional<QDateTime> serverPlayed;
    qint64 count;
    QDateTime lastPlayed;
  };
  const QDateTime later = played.addDays(1);
  // The cases run one after another on the same row, so their order matters. No count and then a
  // smaller one with an older time both leave 4 and the first time in place; 9 with a later time
  // replaces them. A smaller count added after the last case would have to expect 9.
  for (const Case& c : {Case{0, std::nullopt, 4, played}, Case{2, played.addDays(-1), 4, played},
                        Case{9, later, 9, later}}) {
    SCOPED_TRACE(c.serverCount);
    SongEntity fromServer = makeSong("s1", "Renamed");
    fromServer.playCount = c.serverCount;
    fromServer.lastPlayTime = c.serverPlayed;
    QCoro::waitFor(saveSongs({fromServer}));
    const auto read = QCoro::waitFor(findSongById("s1"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "Renamed");
    EXPECT_EQ(read->playCount, c.count);
    EXPECT_EQ(read->lastPlayTime, c.lastPlayed);
  }
}

// A song saved again over an equal row only takes the run's sync id: its columns, index entries
// and search texts are not written again. Each changed row below differs in one column kind.
TEST_F(SongStoreTest, ASavedSongRewritesOnlyARowThatChanged) {
  // One song and the single change made to it before the second save. The id also names the kind
  // of change, so the expected lists below read as a list of kinds.
  struct Change {
    const char* id;
    std::function<void(SongEntity&)> apply;
  };
  // The first entry changes nothing and serves as the control: its row must not be rewritten.
  const QList<Change> changes{
      {"equal", [](SongEntity&) {}},
      {"text", [](SongEntity& s) { s.title = "Retitled"; }},
      {"integer", [](SongEntity& s) { s.playCount = 7; }},
      {"real", [](SongEntity& s) { s.trackGain = -3.5; }},
      {"set", [](SongEntity& s) { s.lyric = "[00:01.00]new"; }},
      {"cleared", [](SongEntity& s) { s.suffix = std::nullopt; }},
      {"artists", [](SongEntity& s) { s.artistIds = {"ar-2"}; }},
  };
  QList<SongEntity> first;
  for (const Change& change : changes) {
    SongEntity song = makeSong(change.id);
    song.syncId = "run-1";
    first << song;
  }
  QCoro::waitFor(saveSongs(first));
  LocalSong state = stateOf("equal");
  state.cachedFilePath = "/cache/equal.mp3";
  // A local state for the unchanged song, read again at the end to show that the second save left
  // it alone.
  QCoro::waitFor(saveLocalSongState(state));
  // The song_artist table refers to songs by rowid. A save that deleted and inserted a row again
  // could give it a new rowid and cut it off from its entries, so the rowids are compared before
  // and after.
  const auto rowIds = [this] {
    return onDb([](SQLite::Database& c) {
      QStringList ids;
      for (const RowMap& row : queryRows(c, "SELECT _id, rowid FROM song ORDER BY _id")) {
        ids << row.value("_id").toString() + "=" + row.value("rowid").toString();
      }
      return ids;
    });
  };
  const QStringList rowIdsBefore = rowIds();
  // Fires for every update whose SET holds the title, whatever its value.
  onDb([](SQLite::Database& c) {
    // Temporary tables and triggers belong to this connection and stay out of the database file.
    c.exec("CREATE TEMP TABLE rewritten (id TEXT)");
    c.exec("CREATE TEMP TRIGGER log_rewrite AFTER UPDATE OF title ON song BEGIN "
           "INSERT INTO rewritten VALUES (old._id); END");
  });

  QList<SongEntity> second;
  for (qsizetype i = 0; i < changes.size(); ++i) {
    // Starts from the song saved first, so that the two versions differ in the sync id and the one
    // applied change alone.
    SongEntity song = first.at(i);
    song.syncId = "run-2";
    changes.at(i).apply(song);
    second << song;
  }
  QCoro::waitFor(saveSongs(second));

  const auto column = [this](const char* sql) {
    return onDb([sql](SQLite::Database& c) {
      QStringList values;
      for (const RowMap& row : queryRows(c, sql)) values << row.first().toString();
      return values;
    });
  };
  // "equal" is absent because its update did not set the title. The other six appear once each, so
  // a changed row is rewritten once and not column by column.
  EXPECT_EQ(column("SELECT id FROM rewritten ORDER BY id"),
            QStringList({"artists", "cleared", "integer", "real", "set", "text"}));
  // DISTINCT folds equal values, so a single result means that all seven rows took the new sync
  // id, the unchanged one included.
  EXPECT_EQ(column("SELECT DISTINCT sync_id FROM song"), QStringList({"run-2"}));
  EXPECT_EQ(rowIds(), rowIdsBefore);
  EXPECT_EQ(column("SELECT title FROM song WHERE _id = 'text'"), QStringList({"Retitled"}));
  // quote() spells a NULL out as text; without it, a NULL and an empty suffix would both read as
  // an empty string.
  EXPECT_EQ(column("SELECT quote(suffix) FROM song WHERE _id = 'cleared'"), QStringList({"NULL"}));
  EXPECT_EQ(column("SELECT track_gain FROM song WHERE _id = 'real'"), QStringList({"-3.5"}));
  // Sorted by song id, "artists" comes before "equal": the first has the new artist id, the second
  // keeps the one from makeSong.
  EXPECT_EQ(column("SELECT a.artist_id FROM song_artist a JOIN song s ON s.rowid = a.song_rowid "
                   "WHERE s._id IN ('artists', 'equal') ORDER BY s._id"),
            QStringList({"ar-2", "ar-1"}));
  EXPECT_EQ(QCoro::waitFor(findLocalSongState("equal"))->cachedFilePath, "/cache/equal.mp3");
}

TEST_F(SongStoreTest, AFailingBatchWritesNothing) {
  QCoro::waitFor(saveSongs({makeSong("s1"), makeSong("s2")}));
  // s3 stands before s4 in the batch, so its row may already be in when the trigger refuses s4.
  // RAISE(ABORT) undoes just the statement it stops; s3 goes away only if the whole batch is
  // rolled back.
  onDb([](SQLite::Database& c) { c.exec("CREATE TRIGGER refuse BEFORE INSERT ON song WHEN NEW._id = 's4' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"); });
  const auto outcome = testing::outcomeOf(saveSongs({makeSong("s3"), makeSong("s4")}));
  EXPECT_TRUE(outcome.failed());
  EXPECT_FALSE(QCoro::waitFor(findSongById("s3")));
  EXPECT_EQ(QCoro::waitFor(findSongsByIds({"s1", "s2", "s3"})).size(), 2);
}

TEST_F(SongStoreTest, StarAndUnstarSetTheStarredTime) {
  QCoro::waitFor(saveSong(makeSong("s1")));
  QCoro::waitFor(setSongStarred("s1"));
  EXPECT_TRUE(QCoro::waitFor(findSongById("s1"))->starred);
  QCoro::waitFor(clearSongStarred("s1"));
  EXPECT_FALSE(QCoro::waitFor(findSongById("s1"))->starred);

}

TEST_F(SongStoreTest, TheServersFavouritesReplaceEveryMarkAtOnce) {
  QCoro::waitFor(saveSongs({makeSong("s1"), makeSong("s2"), makeSong("s3")}));
  QCoro::waitFor(setSongStarred("s1"));
  QCoro::waitFor(setSongStarred("s2"));
  // Before the call s1 and s2 are marked and s3 is not, so one replacement has to clear a mark,
  // overwrite one and set a new one.
  SongEntity listed = makeSong("s2");
  listed.starred = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
  QCoro::waitFor(replaceStarredMarks({listed, makeSong("s3")}));
  EXPECT_FALSE(QCoro::waitFor(findSongById("s1"))->starred) << "no longer a favourite on the server";
  EXPECT_EQ(QCoro::waitFor(findSongById("s2"))->starred, listed.starred) << "the server's time";
  EXPECT_TRUE(QCoro::waitFor(findSongById("s3"))->starred) << "listed without a time: marked now";
}

TEST_F(SongStoreTest, PagesCountTheFilteredSongsAndHonourTheOrder) {
  QList<SongEntity> songs;
  for (int i = 0; i < 25; ++i) {
    SongEntity song = makeSong(QString("s%1").arg(i, 2, 10, QChar('0')), QString("Song %1").arg(i));
    // The minute rises with i, so newest first means the highest number first.
    song.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, i));
    song.suffix = i % 2 ? "flac" : "mp3";
    songs << song;
  }
  QCoro::waitFor(saveSongs(songs));
  const QList<ListFilter> flac = {{FilterType::fileType, "FLAC"}};
  // The odd numbers from 1 to 23 are flac, which makes 12. Newest first, page 1 takes s23 to s15
  // and page 2 starts at s13. The filter is given in capitals and still has to match.
  auto page = QCoro::waitFor(localSongsPage(flac, 2, 5, {SortType::addTimeDesc}, MusicServerType::subsonic));
  EXPECT_EQ(page.total, 12);
  EXPECT_EQ(page.page, 2);
  EXPECT_EQ(page.pageSize, 5);
  EXPECT_EQ(idsOf(page.items), (QStringList{"s13", "s11", "s09", "s07", "s05"}));

  // A page size of 0 asks for the whole list, while the total still counts the songs.
  auto all = QCoro::waitFor(localSongsPage({}, 1, 0, {SortType::idAsc}, MusicServerType::subsonic));
  EXPECT_EQ(all.items.size(), 25);
  EXPECT_EQ(all.total, 25);
  EXPECT_EQ(all.items.first().id, "s00");

  auto shuffled = QCoro::waitFor(localSongsPage({}, 1, 25, {SortType::nameAsc, SortType::random},
                                                MusicServerType::subsonic));
  // A random order cannot be predicted, so the ids are sorted and compared as a set: none may be
  // missing or repeated.
  QStringList ids = idsOf(shuffled.items);
  ids.sort();
  EXPECT_EQ(ids, idsOf(all.items));
}

TEST_F(SongStoreTest, AwkwardTextIsDataNeverSql) {
  QList<SongEntity> songs = {makeSong("s'1", "O'Brien 50% off_sale"), makeSong("s2", "plain")};
  // Taken as a LIKE pattern, a_1 would also match ab1 and a%1, and a%1 would match all three ids.
  songs[0].artistIds = {"a_1"};
  songs[1].artistIds = {"ab1"};
  songs[1].albumArtistIds = {"a%1"};
  QCoro::waitFor(saveSongs(songs));
  EXPECT_EQ(idsOf(QCoro::waitFor(searchSongs("O'Brien"))), QStringList{"s'1"});
  // The keyword's own percent sign acts as a wildcard.
  EXPECT_EQ(idsOf(QCoro::waitFor(searchSongs("50%off"))), QStringList{"s'1"});
  // The second id would close the list and add a true condition if it were pasted into the
  // statement. Bound as a value, it is the id of no song.
  EXPECT_EQ(idsOf(QCoro::waitFor(findSongsByIds({"s'1", "') OR 1=1 --"}))), QStringList{"s'1"});
  // An id with LIKE wildcards matches only itself.
  auto byArtist = [](const QString& id) {
    return idsOf(QCoro::waitFor(localSongsPage({{FilterType::artist, id}}, 1, 0, {}, MusicServerType::subsonic)).items);
  };
  EXPECT_EQ(byArtist("a_1"), QStringList{"s'1"});
  EXPECT_EQ(byArtist("a%1"), QStringList{"s2"});
  EXPECT_EQ(byArtist("ab1"), QStringList{"s2"});
  // Part of an id is no match: the filter compares whole list items.
  EXPECT_TRUE(byArtist("a").isEmpty());
}

TEST_F(SongStoreTest, DeletesCountTheirRowsAndLocalStatesFollowIds) {
  QCoro::waitFor(saveSongs({makeSong("a"), makeSong("b"), makeSong("c")}));
  QCoro::waitFor(saveLocalSongStates({stateOf("a"), stateOf("b")}));
  // No state is made up for c here, unlike in findSongById, so two come back for three ids.
  EXPECT_EQ(QCoro::waitFor(findLocalSongStates({"a", "b", "c"})).size(), 2);
  EXPECT_EQ(QCoro::waitFor(deleteSongRows({"a", "b", "x"})), 2);
  EXPECT_EQ(QCoro::waitFor(deleteSongRow("c")), 1);
  // The song a is already deleted, yet its local state is still there to be removed: deleting
  // songs leaves the states behind.
  EXPECT_EQ(QCoro::waitFor(deleteLocalSongStates({"a"})), 1);
  // An empty id list selects nothing and deletes nothing, instead of failing or touching every
  // row.
  EXPECT_TRUE(QCoro::waitFor(findSongsByIds({})).isEmpty());
  EXPECT_EQ(QCoro::waitFor(deleteSongRows({})), 0);
}

TEST_F(SongStoreTest, IdListsLongerThanSqlitesVariableLimitGoInChunks) {
  // The lowest limit SQLite builds ship with, so that a single IN list of these ids fails.
  constexpr int kLimit = 999;
  // The strict comparison keeps a full chunk under the limit and leaves room for at least one more
  // bound value in the same statement.
  static_assert(kMaxListValues < kLimit);
  // The limit is set on this connection at run time, so the test does not depend on how SQLite was
  // built.
  onDb([](SQLite::Database& c) { sqlite3_limit(c.getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, kLimit); });
  // Several chunks, the last one partly filled.
  const int count = 2 * kLimit + 1;
  QList<SongEntity> songs;
  QList<LocalSong> states;
  QStringList ids;
  for (int i = 0; i < count; ++i) {
    // Padding to five digits makes the text order of the ids equal to their number order.
    const QString id = QStringLiteral("s%1").arg(i, 5, 10, QLatin1Char('0'));
    SongEntity song = makeSong(id);
    // Creation times fall as the ids rise and the ids are asked for in reverse, so the
    // newest-first order across chunks can only come from sorting them.
    song.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(count - i);
    songs << song;
    states << stateOf(id);
    ids << id;
  }
  QCoro::waitFor(saveSongs(songs));
  QCoro::waitFor(saveLocalSongStates(states));
  QStringList asked = ids;
  std::reverse(asked.begin(), asked.end());
  // Adds an id with no row and one asked for twice; the results and delete counts below must not
  // change because of either.
  asked << "missing" << ids.first();

  // Through outcomeOf: a refused statement fails the test instead of hanging it.
  const auto found = testing::outcomeOf(findSongsByIds(asked));
  ASSERT_FALSE(found.failed());
  // With 1999 songs, s00000 is created 1999 seconds after the base time and s01998 one second
  // after it. Newest first is therefore the ids in rising order.
  EXPECT_EQ(idsOf(*found.value), ids);
  const auto stored = testing::outcomeOf(findLocalSongStates(asked));
  ASSERT_FALSE(stored.failed());
  EXPECT_EQ(stored.value->size(), count);
  EXPECT_EQ(testing::outcomeOf(deleteLocalSongStates(asked)).value, count);
  EXPECT_EQ(testing::outcomeOf(deleteSongRows(asked)).value, count);
  EXPECT_EQ(onDb([](SQLite::Database& c) { return queryInteger(c, "SELECT count(*) FROM song"); }), 0);
}

// Every column of the song table as the row map of each song gives it and as the song writer
// binds it, with SQLite's own type of each value.
TEST_F(SongStoreTest, SongRowsAreBoundWithTheValuesOfTheirRowMap) {
  SongEntity full = makeSong("full", "It's \"quoted\" 夜曲");
  full.artists = {"A", "周杰伦"};
  full.albumArtists = {"Various"};
  full.artistIds = {"a1", "b/2"};
  full.albumArtistIds = {"v1"};
  full.discNumber = 2;
  full.discSubtitle = "Bonus";
  full.track = 7;
  full.year = 1999;
  full.coverArtId = "cover";
  // Too large for 32 bits, so a size narrowed on its way into the row would show up.
  full.size = 1LL << 40;
  full.contentType = "audio/flac";
  full.starred = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::UTC);
  full.bitRate = 1411;
  full.path = "/m/a.flac";
  full.playCount = 3;
  full.lastPlayTime = QDateTime(QDate(2024, 3, 1), QTime(1, 2));
  full.lyric = "[00:01.00]line";
  full.rating = 5;
  full.syncId = "run";
  full.folderId = "/m";
  full.mediaSourceId = "src";
  full.albumPeak = 0.25;
  full.trackPeak = 1.0;
  full.albumGain = -6.5;
  // Zero is a real gain and must not be stored like an unset one, which the song "bare" covers.
  full.trackGain = 0;
  SongEntity bare;
  bare.id = "bare";
  bare.type = "music";
  const QList<SongEntity> songs{full, bare, makeSong("plain")};

  const auto rowsOf = [](SQLite::Database& c, const char* table) {
    QStringList quoted;
    // quote() makes the storage type visible: text comes in quote marks, a real with a decimal
    // point, a missing value as NULL. A plain read would hide the difference between 1 and 1.0.
    for (const QString& column : tableColumns(c, "song")) quoted << QStringLiteral("quote(%1)").arg(column);
    QStringList rows;
    for (const RowMap& row : queryRows(c, QStringLiteral("SELECT %1 FROM %2 ORDER BY _id").arg(quoted.join(','), table))) {
      QStringList values;
      for (const QVariant& value : row) values << value.toString();
      rows << values.join('|');
    }
    return rows;
  };
  const auto [bound, mapped] = onDb([&songs, &rowsOf](SQLite::Database& c) {
    writeSongRows(c, songs);
    // WHERE 0 copies the columns without rows. Column affinities carry over, so both tables
    // convert values alike, but defaults do not: a column missing from a row map stays NULL here.
    c.exec("CREATE TEMP TABLE mapped AS SELECT * FROM song WHERE 0");
    for (const SongEntity& song : songs) insertRow(c, "mapped", song.toMap());
    return std::pair(rowsOf(c, "song"), rowsOf(c, "mapped"));
  });
  // Guards the comparison, since two empty lists would be equal too.
  ASSERT_EQ(bound.size(), 3);
  EXPECT_EQ(bound, mapped);
}

TEST(SongStoreWithoutDatabase, ReadsFailAndStarredSettersDoNothing) {
  setAppDatabase(nullptr);
  EXPECT_TRUE(testing::outcomeOf(findSongById("s1")).errorAs<DatabaseUnavailableError>());
  // Even an empty list fails, so the missing database is noticed before the store finds that there
  // is nothing to write.
  EXPECT_TRUE(testing::outcomeOf(saveSongs({})).errorAs<DatabaseUnavailableError>());
  EXPECT_FALSE(testing::outcomeOf(setSongStarred("s1")).failed());
  EXPECT_FALSE(testing::outcomeOf(clearSongStarred("s1")).failed());
  EXPECT_TRUE(testing::outcomeOf(replaceStarredMarks({})).errorAs<DatabaseUnavailableError>());
}

}  // namespace
}  // namespace lirafon
