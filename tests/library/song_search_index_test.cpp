/*
 * Checks that the search index over the song table stays true to that table and changes no filter
 * result. Stores and plain SQL write songs; afterwards indexRows lists what the index tables hold,
 * rebuiltIndexRows lists what a fresh build would hold, and the two must be equal. Later tests
 * look at how a keyword becomes a match expression or falls back to a scan, and run the same
 * filters with and without the index over generated songs. Store calls are coroutines, run to
 * their end with QCoro::waitFor before the next step reads the tables.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <SQLiteCpp/Transaction.h>

#include "library/library_reset_store.h"
#include "library/library_sync_store.h"
#include "library/list_filter.h"
#include "library/song_search_index.h"
#include "library/song_store.h"
#include "library/sql_values.h"
#include "library_test_support.h"

namespace lirafon {
namespace {

using SongSearchIndexTest = LibraryTest;

// Every row of both index tables, in a stable order.
QStringList indexRows(SQLite::Database& c) {
  QStringList rows;
  // quote() keeps a NULL text apart from an empty one: the first reads NULL, the second a pair of
  // quote marks.
  SQLite::Statement texts(c, "SELECT rowid, quote(title), quote(album), quote(artist), quote(album_artist) "
                             "FROM song_search ORDER BY rowid");
  while (texts.executeStep()) {
    rows << QStringLiteral("%1 %2 %3 %4 %5")
                .arg(texts.getColumn(0).getInt64())
                .arg(QString::fromUtf8(texts.getColumn(1).getText()), QString::fromUtf8(texts.getColumn(2).getText()),
                     QString::fromUtf8(texts.getColumn(3).getText()), QString::fromUtf8(texts.getColumn(4).getText()));
  }
  SQLite::Statement artists(c, "SELECT artist_id, song_rowid FROM song_artist ORDER BY song_rowid, artist_id");
  while (artists.executeStep()) {
    rows << QStringLiteral("artist %1 of %2")
                .arg(QString::fromUtf8(artists.getColumn(0).getText()))
                .arg(artists.getColumn(1).getInt64());
  }
  return rows;
}

// What an index built afresh from the song table holds, left as it was.
QStringList rebuiltIndexRows(SQLite::Database& c) {
  // The savepoint lets the real index be dropped and rebuilt for a look, then brought back. The
  // rows are copied out before the rollback, which takes the rebuilt tables away.
  c.exec("SAVEPOINT rebuild");
  dropSongSearchIndex(c);
  createSongSearchIndex(c);
  const QStringList rows = indexRows(c);
  c.exec("ROLLBACK TO rebuild");
  // ROLLBACK TO undoes the changes but leaves the savepoint open. Without the release, a
  // transaction begun by the savepoint would stay open too.
  c.exec("RELEASE rebuild");
  return rows;
}

SongEntity songOf(const QString& id, const QString& title, QStringList artistIds, QStringList albumArtistIds = {}) {
  SongEntity song = makeSong(id, title);
  song.artists = {QStringLiteral("Artist ") + id};
  song.artistIds = std::move(artistIds);
  song.albumArtistIds = std::move(albumArtistIds);
  // Reads the member, not the parameter, which has just been moved from. Album artist names are
  // thus the same strings as their ids.
  song.albumArtists = song.albumArtistIds;
  song.path = QStringLiteral("/music/%1.flac").arg(id);
  return song;
}

TEST_F(SongSearchIndexTest, TheIndexFollowsEveryWriteOfTheStores) {
  const auto expectInStep = [this](const char* after) {
    // C++ leaves open which argument of the pair runs first. Either order gives the same result,
    // since rebuiltIndexRows puts the index back before it returns.
    const auto [held, rebuilt] = onDb([](SQLite::Database& c) { return std::pair(indexRows(c), rebuiltIndexRows(c)); });
    EXPECT_EQ(held, rebuilt) << after;
  };
  QCoro::waitFor(saveSongs({songOf("s1", "Love Song", {"ar1", "AR2"}), songOf("s2", "夜曲", {"ar2"}, {"ar3"}),
                            songOf("s3", "Empty ids", {})}));
  expectInStep("saving songs");
  // Replaced with other texts and ids, once alone and once in a batch with folders.
  QCoro::waitFor(saveSong(songOf("s1", "Night", {"ar4"})));
  expectInStep("replacing a song");
  // s2 now lists ar1 twice, and the id of s4 holds the slash that also frames stored lists. The
  // kept index and the fresh build must treat both alike.
  QCoro::waitFor(saveSongsWithFolders({songOf("s2", "晴天", {"ar1", "ar1"}), songOf("s4", "New", {"x/y"}, {"ar5"})}));
  expectInStep("a sync pass");
  // Plain SQL bypasses the stores, so the index must follow changes of the table itself.
  onDb([](SQLite::Database& c) { c.exec("UPDATE song SET title = 'Renamed', album = 'Other' WHERE _id = 's4'"); });
  QCoro::waitFor(setSongStarred("s3"));
  expectInStep("updating texts and marks");
  QCoro::waitFor(deleteSongRows({"s3"}));
  expectInStep("deleting a song");
  onDb([](SQLite::Database& c) { c.exec("UPDATE song SET sync_id = 'run' WHERE _id = 's1'"); });
  QCoro::waitFor(deleteStaleSongs("run"));
  expectInStep("deleting stale songs");
  QCoro::waitFor(saveSongs({songOf("s5", "Five", {"ar1"}), songOf("s6", "Six", {"ar1"})}));
  QCoro::waitFor(deleteAllSongs());
  expectInStep("deleting every song");
  // Two equal empty lists say little, so the index is also asked for by itself.
  EXPECT_TRUE(onDb([](SQLite::Database& c) { return hasSongSearchIndex(c); }));
  QCoro::waitFor(saveSongs({songOf("s7", "Seven", {"ar1"})}));
  QCoro::waitFor(deleteLibraryRows());
  expectInStep("the login reset");
  EXPECT_TRUE(onDb([](SQLite::Database& c) { return hasSongSearchIndex(c); }));
}

TEST_F(SongSearchIndexTest, AFileWithoutTheIndexGetsItFilledWhenOpened) {
  QCoro::waitFor(saveSongs({songOf("s1", "Love Song", {"ar1"}), songOf("s2", "Moon", {"ar2"}, {"ar1"})}));
  onDb([](SQLite::Database& c) { dropSongSearchIndex(c); });
  // Lets go of the open database first, so that the same path is opened anew with its index gone.
  setAppDatabase(nullptr);
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dbPath(), MusicServerType::subsonic)));

  EXPECT_TRUE(onDb([](SQLite::Database& c) { return hasSongSearchIndex(c); }));
  const auto [held, rebuilt] = onDb([](SQLite::Database& c) { return std::pair(indexRows(c), rebuiltIndexRows(c)); });
  EXPECT_EQ(held, rebuilt);
  // s1 names ar1 as artist and s2 names it just as album artist; the refilled index has to find
  // both.
  EXPECT_EQ(idsOf(QCoro::waitFor(localSongsPage({{FilterType::artist, "ar1"}}, 1, 0, {SortType::idAsc},
                                                MusicServerType::subsonic))
                      .items),
            QStringList({"s1", "s2"}));
}

TEST_F(SongSearchIndexTest, KeywordsTheIndexCannotAnswerExactlyAreScanned) {
  QList<SongEntity> songs;
  // Far more than 256 trigrams begin with "a".
  for (int i = 0; i < 400; ++i) {
    // The second character differs from title to title, so each title starts with its own trigram:
    // i = 0 gives "a一0" and i = 1 gives "a丁1".
    songs << songOf(QStringLiteral("s%1").arg(i), QStringLiteral("a%1%2").arg(QChar(0x4e00 + i)).arg(i), {"ar"});
  }
  QCoro::waitFor(saveSongs(songs));
  const auto expressionOf = [this](const QString& keyword) {
    return onDb([keyword](SQLite::Database& c) { return keywordSearchExpression(c, keyword); });
  };
  // The first two hold LIKE wildcards, the third is empty, and the last begins too many trigrams.
  // They get no value, unlike the empty string expected for "zz" below.
  for (const QString& keyword : {QStringLiteral("a%"), QStringLiteral("a_b"), QStringLiteral(""),
                                 QStringLiteral("a")}) {
    EXPECT_FALSE(expressionOf(keyword)) << keyword.toStdString();
  }
  EXPECT_EQ(expressionOf(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
  // Two characters are too short for a trigram, so the keyword is widened to the trigrams that
  // begin with it. Here that is the start of the title for i = 1.
  EXPECT_EQ(expressionOf(QStringLiteral("a丁")), QStringLiteral("\"a丁1\""));
  EXPECT_EQ(expressionOf(QStringLiteral("zz")), QString()) << "no song holds it";
}

TEST(FramedItems, AreThePartsBetweenTwoSlashes) {
  EXPECT_EQ(framedItemsOf("/a/b/"), QStringList({"a", "b"}));
  EXPECT_EQ(framedItemsOf("//"), QStringList({""}));
  EXPECT_EQ(framedItemsOf("/a//b/"), QStringList({"a", "", "b"}));
  // A lone slash encloses nothing, so there is no part. In the next case the x before the first
  // slash is dropped.
  EXPECT_EQ(framedItemsOf("a/b"), QStringList());
  EXPECT_EQ(framedItemsOf("x/a/b/"), QStringList({"a", "b"}));
  EXPECT_EQ(framedItemsOf(""), QStringList());
}

// Texts and keywords drawn from letters that lower() and LIKE treat differently (ASCII capitals,
// capitals beyond ASCII, Chinese, quotes, the list frame): every keyword and artist filter gives
// the same songs through the index as through the scan.
TEST_F(SongSearchIndexTest, IndexedFiltersKeepTheSameSongsAsTheScanOnGeneratedTexts) {
  const QStringList letters = {"a", "A", "b", "é", "É", "夜", "曲", "\"", "'", " ", "/", "%", "_", "x"};
  // A fixed seed draws the same texts in every run, so a failure can be repeated.
  QRandomGenerator random(20240917);
  const auto textOf = [&](int longest) {
    QString text;
    // bounded() leaves out its upper end, so the + 1 lets a text reach the full length: textOf(8)
    // gives 0 to 8 letters.
    for (int i = random.bounded(longest + 1); i > 0; --i) text += letters.at(random.bounded(letters.size()));
    return text;
  };
  QList<SongEntity> songs;
  for (int i = 0; i < 300; ++i) {
    SongEntity song = songOf(QStringLiteral("s%1").arg(i, 3, 10, QChar('0')), textOf(8), {});
    song.album = textOf(6);
    song.artists = {textOf(4), textOf(3)};
    song.albumArtists = random.bounded(2) ? QStringList{textOf(4)} : QStringList{};
    song.artistIds = {QStringLiteral("ar%1").arg(random.bounded(5)), random.bounded(2) ? "AR1" : "x/y"};
    song.albumArtistIds = random.bounded(3) ? QStringList{} : QStringList{"ar2"};
    songs << song;
  }
  QCoro::waitFor(saveSongs(songs));
  QList<ListFilter> filters;
  // The longest length cycles through 1 to 4, so keywords fall on both sides of the three
  // characters a trigram needs, and some are empty.
  for (int i = 0; i < 120; ++i) filters << ListFilter{FilterType::keyword, textOf(1 + i % 4)};
  for (const char* id : {"ar0", "ar1", "AR2", "ar4", "x", "y", "x/y", "", "ar%"}) {
    filters << ListFilter{FilterType::artist, QString::fromUtf8(id)};
  }
  const auto idsThrough = [this, &filters](bool indexed) {
    onDb([indexed](SQLite::Database& c) {
      // Dropping first gives both passes the same start. The second pass drops when no index is
      // left, so the drop has to accept that.
      dropSongSearchIndex(c);
      if (indexed) createSongSearchIndex(c);
    });
    QList<QStringList> kept;
    for (const ListFilter& filter : filters) {
      kept << idsOf(QCoro::waitFor(localSongsPage({filter}, 1, 0, {SortType::idAsc}, MusicServerType::subsonic)).items);
    }
    return kept;
  };
  const QList<QStringList> scanned = idsThrough(false);
  const QList<QStringList> indexed = idsThrough(true);
  qsizetype matched = 0;
  for (qsizetype i = 0; i < filters.size(); ++i) {
    EXPECT_EQ(indexed.at(i), scanned.at(i)) << enumName(filters.at(i).type).toStdString() << " \""
                                            << filters.at(i).value.toString().toStdString() << "\"";
    matched += !scanned.at(i).isEmpty();
  }
  // Two empty results also compare equal, so a run without matches would prove nothing. With 120
  // keywords and 9 artist ids, 129 / 3 = 43, so at least 44 filters must find a song.
  EXPECT_GT(matched, filters.size() / 3) << "the generated keywords should mostly match something";
}

}  // namespace
}  // namespace lirafon
