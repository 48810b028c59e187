/*
 * Verifies how the library file is created, upgraded, repaired and used. Files of versions 1 to 15
 * are rebuilt from recorded statements, opened through LibraryDatabase and compared with a new
 * file; a raw connection then inspects the result apart from the code under test. Damaged files
 * must be moved aside and replaced, whereas files that merely fail to upgrade or to open must stay
 * where they are. Calling open() without keeping its result closes the database at once, and many
 * tests rely on that before they look at the file.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "core/logger.h"
#include "library/library_database.h"
#include "library/library_schema.h"
#include "library/song_search_index.h"
#include "library/sql_values.h"
#include "library_test_support.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

// The schema of a version-1 file: the version-16 columns less those the upgrade steps add.
const QStringList kVersionOneSchema = {
    "CREATE TABLE song (_id text primary key, title text not null, album text not null, "
    "artist text not null, track integer, year integer, cover_art_id text, size integer default 0, "
    "content_type text, suffix text, starred text, duration integer default 0, "
    "bit_rate integer default 0, path text, play_count integer default 0, create_time text, "
    "album_id text not null, artist_id text not null, type text not null, last_play_time text, "
    "lyric text, rating integer default 0)",
    "CREATE TABLE local_song (_id TEXT primary key, cached_file_path TEXT, recommend_date TEXT)",
    "CREATE TABLE song_list (_id text primary key, name text not null, songCount integer default 0, "
    "duration integer default 0, public integer default 1, owner text not null, "
    "create_time text not null, update_time text not null)",
    "CREATE TABLE song_list_relation (song_list_id text not null, song_list_name text not null, "
    "song_id text not null, song_title text not null, primary key (song_list_id, song_id))",
    "CREATE TABLE album (_id TEXT primary key, title TEXT not null, artist TEXT not null, "
    "year INTEGER not null, cover_art_id TEXT not null, duration INTEGER not null, "
    "create_time TEXT not null, artist_id TEXT not null, song_count INTEGER not null, "
    "cached_cover_art_path TEXT, cached_cover_art_md5 TEXT)",
    "CREATE TABLE artist (_id text primary key, name text not null, biography text, "
    "album_count integer not null, song_count integer, play_count integer, rating integer, "
    "size real, artist_image_url text, index_type text not null, play_date text, starred text)",
};

// What older builds ran to reach each version: step 3 made download_task without quality,
// which step 9 then added.
const std::map<int, QStringList> kHistoricSteps = {
    {2,
     {"ALTER TABLE song ADD disc_number integer", "ALTER TABLE song ADD disc_subtitle text",
      "ALTER TABLE local_song ADD last_queue_order integer"}},
    {3,
     {"CREATE TABLE download_task (_id TEXT primary key, title TEXT not null, "
      "download_url TEXT not null, suffix TEXT not null, create_time INTEGER not null, "
      "downloaded_bytes INTEGER not null, total_bytes INTEGER not null, "
      "download_status INTEGER not null)"}},
    {4, {"ALTER TABLE song_list_relation ADD list_index integer not null DEFAULT 0"}},
    {5,
     {"ALTER TABLE album ADD title_alpha TEXT", "ALTER TABLE album ADD artist_alpha TEXT",
      "ALTER TABLE song ADD title_alpha text", "ALTER TABLE song ADD artist_alpha text",
      "ALTER TABLE song ADD album_alpha text", "ALTER TABLE local_song ADD lyric_offset integer"}},
    {6, {"ALTER TABLE song_list_relation ADD remove_id text not null DEFAULT ''"}},
    {7,
     {"alter table song_list add sync_id text", "alter table artist add sync_id text",
      "ALTER TABLE album ADD sync_id TEXT", "ALTER TABLE song ADD sync_id text"}},
    {8,
     {"ALTER TABLE song ADD album_peak real default 0.0", "ALTER TABLE song ADD track_peak real default 0.0",
      "ALTER TABLE song ADD album_gain real default 0.0", "ALTER TABLE song ADD track_gain real default 0.0"}},
    {9, {"ALTER TABLE download_task ADD quality INTEGER NOT NULL DEFAULT 2"}},
    {10,
     {"CREATE TABLE folder (_id text primary key, folder_name text not null, folder_name_alpha text, "
      "folder_path text not null, parent_id text)",
      "ALTER TABLE song ADD folder_id text"}},
    {11, {"ALTER TABLE local_song ADD saved_lyrics TEXT"}},
    {12,
     {"ALTER TABLE local_song ADD last_play_progress integer", "ALTER TABLE song ADD album_artist text",
      "ALTER TABLE song ADD album_artist_id text", "ALTER TABLE album ADD album_artist TEXT",
      "ALTER TABLE album ADD album_artist_id TEXT"}},
    {13, {"ALTER TABLE song ADD media_source_id text"}},
    {14, {"ALTER TABLE album ADD rating REAL", "ALTER TABLE album ADD starred TEXT"}},
};

// A file as an older build left it at `version`, holding one row in every table.
void writeOldFile(const QString& path, int version) {
  // The old schema is replayed over a raw connection, so the upgrade code under test has no part
  // in making its own input.
  auto c = rawConnection(path);
  for (const QString& statement : kVersionOneSchema) {
    c->exec(statement.toStdString());
  }
  for (const auto& [step, statements] : kHistoricSteps) {
    // The map is ordered by version, so the loop can stop at the first step that is too new:
    // version 4 runs steps 2, 3 and 4. No step is recorded after 14, which makes files of versions
    // 14 and 15 differ only in their version number.
    if (step > version) break;
    for (const QString& statement : statements) {
      c->exec(statement.toStdString());
    }
  }
  c->exec("INSERT INTO song (_id, title, album, artist, album_id, artist_id, type) "
          "VALUES ('s1', 'One', 'Al', '/a/', 'al1', '/ar1/', 'music')");
  c->exec("INSERT INTO local_song (_id, cached_file_path) VALUES ('s1', '/cache/s1.mp3')");
  c->exec("INSERT INTO song_list (_id, name, owner, create_time, update_time) "
          "VALUES ('p1', 'Mix', 'me', '2024-01-01', '2024-01-01')");
  // Neither row names a remove id. From version 6 on they take the column's default, an empty
  // text, so both end up with the same key in the upgrade to 16.
  c->exec("INSERT INTO song_list_relation (song_list_id, song_list_name, song_id, song_title) "
          "VALUES ('p1', 'Mix', 's1', 'One'), ('p1', 'Mix', 's2', 'Two')");
  c->exec("INSERT INTO album (_id, title, artist, year, cover_art_id, duration, create_time, "
          "artist_id, song_count) VALUES ('al1', 'Al', '/a/', 2000, 'c', 60, '2024', '/ar1/', 1)");
  c->exec("INSERT INTO artist (_id, name, album_count, index_type) VALUES ('ar1', 'A', 1, 'A')");
  // The download table exists from version 3 and its quality column from version 9, so the insert
  // has to fit the version.
  if (version >= 3) {
    // The value 0 differs from the column's default of 2. After an upgrade this tells a quality
    // that was kept from one that was filled in.
    const std::string quality = version >= 9 ? ", quality" : "";
    const std::string value = version >= 9 ? ", 0" : "";
    c->exec("INSERT INTO download_task (_id, title, download_url, suffix, create_time, "
            "downloaded_bytes, total_bytes, download_status" + quality +
            ") VALUES ('d1', 'One', 'http://127.0.0.1/x', 'mp3', 1, 0, 10, 0" + value + ")");
  }
  // The folder table first appears in version 10.
  if (version >= 10) {
    c->exec("INSERT INTO folder (_id, folder_name, folder_path) VALUES ('/m', 'm', '/m')");
  }
  c->exec("PRAGMA user_version = " + std::to_string(version));
}

// The table name is joined into the statement because SQLite can bind values but not identifiers.
// Callers pass fixed names or names read from the schema.
qint64 countOf(SQLite::Database& c, const QString& table) {
  return queryInteger(c, QStringLiteral("SELECT count(*) FROM ") + table);
}

// Flushes the logger first, since lines still waiting to be written would be missing from the
// files. All files in the folder are joined in name order, and one that cannot be opened is
// skipped.
QString readLogs(const QString& folder) {
  flushLogs();
  QString text;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
    QFile log(file.filePath());
    if (log.open(QIODevice::ReadOnly)) text += QString::fromUtf8(log.readAll());
  }
  return text;
}

// Gives each test a folder of its own, removed with the fixture. path() only names the library
// file; nothing exists there until a test opens or writes it.
class LibraryDatabaseTest : public ::testing::Test {
 protected:
  // Without a valid temporary folder the paths would be meaningless, so the test stops here.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString path() const { return dir_.filePath(QStringLiteral("lirafon.db")); }
  // The caller owns the returned database. Dropping the result closes it at the end of the
  // statement, which leaves the file free for a raw connection.
  std::unique_ptr<LibraryDatabase> open(MusicServerType type = MusicServerType::subsonic) {
    return QCoro::waitFor(LibraryDatabase::open(path(), type));
  }
  // True when opening fails with an SQLite error.
  bool openFails() {
    // An error of another type gives false, so a test expecting failure also checks that the cause
    // came from SQLite.
    return testing::outcomeOf(LibraryDatabase::open(path(), MusicServerType::subsonic))
        .errorAs<SQLite::Exception>()
        .has_value();
  }

  QTemporaryDir dir_;
};

TEST_F(LibraryDatabaseTest, NewFileGetsEightTablesAtVersion16AndTheSearchIndexWithItsLogLines) {
  QTemporaryDir logs;
  installLogger({logs.path(), false});
  open();
  auto c = rawConnection(path());
  // The eight tables of the schema, and the search index beside it.
  EXPECT_EQ(tableNames(*c), QStringList({"album", "artist", "download_task", "folder", "local_song", "song",
                                         "song_artist", "song_list", "song_list_relation", "song_search",
                                         "song_search_config", "song_search_content", "song_search_data",
                                         "song_search_docsize", "song_search_idx", "song_search_terms"}));
  EXPECT_TRUE(hasSongSearchIndex(*c));
  EXPECT_EQ(fileUserVersion(path()), 16);
  // The count agrees with the recorded steps: 22 columns in version 1, then 2, 3, 1, 4, 1, 2 and 1
  // from steps 2, 5, 7, 8, 10, 12 and 13, which makes 36.
  EXPECT_EQ(tableColumns(*c, "song").size(), 36);
  // Here 11 columns from version 1 are joined by 2, 1, 2 and 2 from steps 5, 7, 12 and 14, which
  // makes 18.
  EXPECT_EQ(tableColumns(*c, "album").size(), 18);
  EXPECT_EQ(queryInteger(*c, "SELECT count(*) FROM sqlite_master WHERE name = 'song_create_time_index'"), 1);
  const QString log = readLogs(logs.path());
  EXPECT_TRUE(log.contains(QStringLiteral("正在创建数据库, 版本：16"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("数据库版本：16"))) << log.toStdString();
  // The creation line must come before the line that reports the version in use.
  EXPECT_LT(log.indexOf(QStringLiteral("正在创建数据库")), log.indexOf(QStringLiteral("数据库版本：")));
}

TEST_F(LibraryDatabaseTest, ReopeningAVersion16FileChangesNothing) {
  open();
  // The added row would be lost if the second open created the tables again.
  rawConnection(path())->exec("INSERT INTO artist (_id, name, album_count, index_type) VALUES ('a', 'A', 0, 'A')");
  open();
  EXPECT_EQ(countOf(*rawConnection(path()), "artist"), 1);
  EXPECT_EQ(fileUserVersion(path()), 16);
}

TEST_F(LibraryDatabaseTest, AVersion16FileOfAnEarlierBuildGetsTheListIndicesThatReplaceItsOwn) {
  open();
  const QStringList earlier = {"song_starred_index", "song_last_play_time_index", "song_play_count_index",
                               "song_rating_time_index", "folder_parent_index"};
  const QStringList current = {"song_starred_id_index", "song_last_play_time_id_index", "song_play_count_id_index",
                               "song_rating_id_index", "folder_children_index"};
  {
    // The inner block closes the raw connection before the library opens the file again.
    auto c = rawConnection(path());
    for (const QString& index : current) c->exec(("DROP INDEX " + index).toStdString());
    // Recreates the indices under their earlier names, so the file looks as an earlier build of
    // version 16 left it.
    c->exec("CREATE INDEX song_starred_index ON song (starred); CREATE INDEX song_last_play_time_index ON song "
            "(last_play_time); CREATE INDEX song_play_count_index ON song (play_count); CREATE INDEX "
            "song_rating_time_index ON song (rating, create_time); CREATE INDEX folder_parent_index ON folder "
            "(parent_id, folder_name_alpha)");
  }
  // The version is already 16, so no upgrade step runs. The indices must be exchanged as part of
  // every open of a current file.
  open();
  auto c = rawConnection(path());
  const auto present = [&c](const QString& index) {
    return queryInteger(*c, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?", {index}) == 1;
  };
  for (const QString& index : current) EXPECT_TRUE(present(index)) << index.toStdString();
  for (const QString& index : earlier) EXPECT_FALSE(present(index)) << index.toStdString();
  EXPECT_EQ(fileUserVersion(path()), 16);
}

// Every older version reaches the columns of a new file and keeps what the steps keep.
class UpgradeFromVersion : public LibraryDatabaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpgradeFromVersion, ReachesTheNewSchemaAndKeepsLocalState) {
  const int version = GetParam();
  QTemporaryDir freshDir;
  const QString freshPath = freshDir.filePath("fresh.db");
  // The reference file's own creation lines go to a log of their own.
  installLogger({freshDir.path(), false});
  QCoro::waitFor(LibraryDatabase::open(freshPath, MusicServerType::subsonic));
  // The old file is made only after the reference file is complete, and opened only after the
  // logger has moved to a second folder. The log checked at the end thus holds the upgrade alone.
  writeOldFile(path(), version);

  QTemporaryDir logs;
  installLogger({logs.path(), false});
  open();

  auto fresh = rawConnection(freshPath);
  auto c = rawConnection(path());
  EXPECT_EQ(fileUserVersion(path()), 16);
  ASSERT_EQ(tableNames(*c), tableNames(*fresh));
  for (const QString& table : tableNames(*fresh)) {
    // Columns are compared as sorted lists because ALTER TABLE appends new ones at the end, so an
    // upgraded table can have them in another order than a new one.
    QStringList upgraded = tableColumns(*c, table);
    QStringList created = tableColumns(*fresh, table);
    upgraded.sort();
    created.sort();
    EXPECT_EQ(upgraded, created) << table.toStdString();
  }
  // Local records, playlists and artists survive from every version.
  EXPECT_EQ(countOf(*c, "local_song"), 1);
  EXPECT_EQ(countOf(*c, "song_list"), 1);
  EXPECT_EQ(countOf(*c, "artist"), 1);
  // Songs and albums are emptied on the way up from versions below 14. Versions 14 and 15 keep
  // theirs.
  EXPECT_EQ(countOf(*c, "song"), version >= 14 ? 1 : 0);
  EXPECT_EQ(countOf(*c, "album"), version >= 14 ? 1 : 0);
  // Versions 10 and 11 already have a folder table, but its row does not survive the upgrade; from
  // version 12 on it does. Below 10 there was no such row to keep.
  EXPECT_EQ(countOf(*c, "folder"), version >= 12 ? 1 : 0);
  // Both relation rows carry the same (empty) remove id, so step 16 keeps the last one copied.
  const QList<RowMap> relations = queryRows(*c, "SELECT song_id, remove_id FROM song_list_relation");
  ASSERT_EQ(relations.size(), 1);
  EXPECT_EQ(relations[0].value("song_id").toString(), "s2");
  const QList<RowMap> tasks = queryRows(*c, "SELECT quality FROM download_task");
  ASSERT_EQ(tasks.size(), version >= 3 ? 1 : 0);
  if (version >= 3) {
    // A task from versions 3 to 8 had no quality and takes the default 2. From version 9 on it
    // keeps its stored 0.
    EXPECT_EQ(tasks[0].value("quality").toInt(), version >= 9 ? 0 : 2);
  }
  const QString log = readLogs(logs.path());
  EXPECT_TRUE(log.contains(QStringLiteral("升级数据库： %1 to 16").arg(version))) << log.toStdString();
  // An upgrade must not log the creation line, which belongs to new files.
  EXPECT_FALSE(log.contains(QStringLiteral("正在创建数据库")));
}

// The upper bound of Range is excluded, so this covers versions 1 to 15.
INSTANTIATE_TEST_SUITE_P(EveryOldVersion, UpgradeFromVersion, ::testing::Range(1, 16));

TEST(LibraryUpgradeSteps, QualityColumnComesFromStep3OrStep9ButNeverBoth) {
  // These versions have no download table yet. Step 3 creates it with the quality column already
  // in it, so adding the column again in step 9 would fail as a duplicate.
  for (int version : {1, 2}) {
    const QStringList steps = libraryUpgradeStatements(version, MusicServerType::subsonic);
    EXPECT_FALSE(steps.join('\n').contains("ADD quality")) << version;
    EXPECT_TRUE(steps.join('\n').contains("CREATE TABLE download_task")) << version;
  }
  // Files of these versions have the table as older builds made it, without the column, so here
  // step 9 has to add it.
  for (int version = 3; version <= 8; ++version) {
    EXPECT_TRUE(libraryUpgradeStatements(version, MusicServerType::subsonic).contains(
        "ALTER TABLE download_task ADD quality INTEGER NOT NULL DEFAULT 2"));
  }
  // From version 9 on the column exists and no statement may touch it.
  EXPECT_FALSE(libraryUpgradeStatements(9, MusicServerType::subsonic).join('\n').contains("quality"));
}

TEST(LibraryUpgradeSteps, Version15GetsOnlyStep16) {
  // An Audio Station server is chosen on purpose: step 15 would empty its songs, but a version 15
  // file is past that step.
  const QStringList steps = libraryUpgradeStatements(15, MusicServerType::audioStation);
  ASSERT_EQ(steps.size(), 4);
  // SQLite cannot change a primary key in place. The old table is therefore renamed, a new one is
  // filled from it, and the renamed one is dropped last, when its rows are no longer needed.
  EXPECT_EQ(steps.first(), "ALTER TABLE song_list_relation RENAME TO song_list_relation_temp");
  EXPECT_EQ(steps.last(), "DROP TABLE song_list_relation_temp");
}

TEST_F(LibraryDatabaseTest, Step15EmptiesSongsOnlyForAnAudioStationServer) {
  const std::vector<std::pair<MusicServerType, qint64>> cases = {
      {MusicServerType::audioStation, 0}, {MusicServerType::subsonic, 1},
      {MusicServerType::plex, 1}, {MusicServerType::navidrome, 1}};
  for (const auto& [type, songsLeft] : cases) {
    // Each case needs a version 14 file of its own, since the previous case has left one at
    // version 16.
    QFile::remove(path());
    writeOldFile(path(), 14);
    open(type);
    EXPECT_EQ(countOf(*rawConnection(path()), "song"), songsLeft) << enumName(type).toStdString();
    // Local records stay for every server type, even where the songs go.
    EXPECT_EQ(countOf(*rawConnection(path()), "local_song"), 1);
  }
}

TEST_F(LibraryDatabaseTest, Step16KeepsOneRowPerPlaylistAndRemoveId) {
  writeOldFile(path(), 15);
  // The remove id r1 occurs in both playlists. The key is the pair of playlist and remove id, so
  // (p1, r1), (p1, r2) and (p2, r1) are three different rows and all of them stay.
  rawConnection(path())->exec(
      "DELETE FROM song_list_relation; "
      "INSERT INTO song_list_relation (song_list_id, song_list_name, song_id, song_title, list_index, remove_id) "
      "VALUES ('p1', 'Mix', 's1', 'One', 0, 'r1'), ('p1', 'Mix', 's2', 'Two', 1, 'r2'), "
      "('p2', 'Other', 's1', 'One', 0, 'r1')");
  open();
  auto c = rawConnection(path());
  EXPECT_EQ(countOf(*c, "song_list_relation"), 3);
  // The new table enforces the (playlist, remove id) key.
  EXPECT_THROW(c->exec("INSERT INTO song_list_relation VALUES ('p1', 'Mix', 's9', 'Nine', 2, 'r1')"),
               SQLite::Exception);
}

TEST_F(LibraryDatabaseTest, AFailingStepRollsBackAndKeepsTheOldVersionUntilRetried) {
  writeOldFile(path(), 11);
  // A column that step 13 adds already exists, so the batch fails after step 12 ran.
  rawConnection(path())->exec("ALTER TABLE song ADD media_source_id text");
  // The file is healthy and only the upgrade fails, so the error goes to the caller.
  EXPECT_TRUE(openFails());
  // A failed upgrade must not be taken for damage: moving the file aside would cost the user the
  // library.
  EXPECT_TRUE(QDir(dir_.path()).entryList({"*.damaged-*"}, QDir::Files).isEmpty());
  auto c = rawConnection(path());
  EXPECT_EQ(fileUserVersion(path()), 11);
  // Step 12 adds this column and had run before the failure. Its absence shows that the steps
  // share one transaction.
  EXPECT_FALSE(tableColumns(*c, "local_song").contains("last_play_progress"));
  // An upgrade from version 11 empties the songs, so the remaining row shows that this deletion
  // was undone as well.
  EXPECT_EQ(countOf(*c, "song"), 1);

  // Removing the column that was in the way lets the same upgrade pass on the next open.
  c->exec("ALTER TABLE song DROP COLUMN media_source_id");
  // Closes the raw connection first, so that it cannot hold a lock while the library upgrades the
  // file.
  c.reset();
  open();
  EXPECT_EQ(fileUserVersion(path()), 16);
}

TEST_F(LibraryDatabaseTest, AFileOfANewerVersionIsLeftAlone) {
  open();
  // The dropped index acts as a probe. Opening a current file restores missing indices, so if this
  // one came back, the newer file would have been altered.
  rawConnection(path())->exec("DROP INDEX song_create_time_index; PRAGMA user_version = 17");
  const QStringList before = tableColumns(*rawConnection(path()), "song");
  open();
  EXPECT_EQ(fileUserVersion(path()), 17);
  EXPECT_EQ(tableColumns(*rawConnection(path()), "song"), before);
  EXPECT_EQ(queryInteger(*rawConnection(path()),
                         "SELECT count(*) FROM sqlite_master WHERE name = 'song_create_time_index'"),
            0);
  EXPECT_TRUE(QDir(dir_.path()).entryList({"*.damaged-*"}, QDir::Files).isEmpty());
}

// Replaces the whole content of a file in a folder that already exists. A failed assertion ends
// this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Gives an empty array if the file cannot be opened, so a missing file shows up as a failed
// comparison of contents.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real library file with enough rows to span many pages, closed so that it stands alone.
void writeFilledFile(const QString& path) {
  // The database is a local variable, so it is closed on return and the caller can damage the file
  // without a connection still open on it.
  auto database = QCoro::waitFor(LibraryDatabase::open(path, MusicServerType::subsonic));
  QCoro::waitFor(database->run([](SQLite::Database& c) {
    // 200 rows with 2000 characters of lyrics each come to about 400 KB, enough for the middle of
    // the file to lie far beyond its first page.
    for (int i = 0; i < 200; ++i) {
      executeStatement(c,
                       "INSERT INTO song (_id, title, album, artist, album_id, artist_id, type, lyric) "
                       "VALUES (?, 'T', 'A', '/a/', 'al', '/ar/', 'music', ?)",
                       {QString::number(i), QString(2000, QLatin1Char('l'))});
    }
  }));
}

TEST_F(LibraryDatabaseTest, ADamagedFileIsKeptAsideWithItsCompanionsAndANewOneTakesItsPlace) {
  // Each case makes a damaged file at the given path. withLog marks the case that also writes
  // companion files, which must move together with the main file.
  struct Case {
    const char* name;
    std::function<void(const QString&)> damage;
    bool withLog;
  };
  const Case cases[] = {
      {"not a database",
       [](const QString& file) {
         // 4096 equal bytes lack the SQLite header, so this file is not recognised as a database
         // at all.
         writeFile(file, QByteArray(4096, 'x'));
         writeFile(file + "-wal", "log of the damaged file");
         writeFile(file + "-shm", "index of the damaged file");
       },
       true},
      {"truncated",
       [](const QString& file) {
         writeFilledFile(file);
         // Cutting the file in half leaves a valid header that promises more pages than exist.
         QFile(file).resize(QFile(file).size() / 2);
       },
       false},
      {"pages overwritten",
       [](const QString& file) {
         writeFilledFile(file);
         QFile pages(file);
         ASSERT_TRUE(pages.open(QIODevice::ReadWrite));
         // The header and first pages stay intact and only 8192 bytes in the middle are
         // overwritten. Such damage shows only when the content is checked beyond the start of the
         // file.
         pages.seek(pages.size() / 2);
         pages.write(QByteArray(8192, '\xff'));
       },
       false},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    const QString file = folder.filePath("lirafon.db");
    c.damage(file);
    // Taken before the open, so that the file set aside can be compared byte for byte.
    const QByteArray damaged = readFile(file);
    QTemporaryDir logs;
    installLogger({logs.path(), false});

    // Names built just before and just after the open enclose the moment of the move. The stamp
    // has a fixed width with the largest unit first, so comparing the names as text compares the
    // times.
    const QString before = QStringLiteral("lirafon.db.damaged-") + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    auto database = testing::outcomeOf(LibraryDatabase::open(file, MusicServerType::subsonic));
    ASSERT_FALSE(database.failed()) << c.name;
    // Closes the new database before the folder and its files are examined.
    database.value->reset();
    const QString after = QStringLiteral("lirafon.db.damaged-") + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");

    // The pattern also matches the moved -wal and -shm files. In name order the main file comes
    // first, because its name is the beginning of theirs.
    const QStringList kept = QDir(folder.path()).entryList({"lirafon.db.damaged-*"}, QDir::Files);
    ASSERT_FALSE(kept.isEmpty()) << c.name;
    const QString keptPath = folder.filePath(kept.first());
    EXPECT_TRUE(QRegularExpression("^lirafon\\.db\\.damaged-\\d{8}-\\d{6}$").match(kept.first()).hasMatch())
        << kept.join(' ').toStdString();
    // The stamp is the local time of the move.
    EXPECT_TRUE(before <= kept.first() && kept.first() <= after) << kept.first().toStdString();
    EXPECT_EQ(readFile(keptPath), damaged) << c.name;
    if (c.withLog) {
      // The log holds content; the index is rebuilt from it by SQLite at will.
      EXPECT_EQ(readFile(keptPath + "-wal"), "log of the damaged file");
      EXPECT_TRUE(QFile::exists(keptPath + "-shm"));
    }
    // A complete new library stands at the old path, and the next check shows that it holds no
    // songs from the damaged file.
    EXPECT_EQ(fileUserVersion(file), 16) << c.name;
    EXPECT_EQ(countOf(*rawConnection(file), "song"), 0) << c.name;
    const QString log = readLogs(logs.path());
    EXPECT_TRUE(log.contains(QStringLiteral("数据库文件已损坏，已移至：") + keptPath)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("正在创建数据库, 版本：16"))) << c.name;
  }
}

TEST_F(LibraryDatabaseTest, ASecondDamagedFileNeverReplacesTheFirstKeptOne) {
  QTemporaryDir logs;
  installLogger({logs.path(), false});
  // Both rounds can fall within the same second and so ask for the same stamp. The second move
  // must then find another name instead of overwriting the first file.
  for (const QByteArray& garbage : {QByteArray(4096, 'a'), QByteArray(4096, 'b')}) {
    // Clears the new library that the first round left at this path before the next damaged file
    // is written.
    QFile::remove(path());
    writeFile(path(), garbage);
    EXPECT_FALSE(testing::outcomeOf(LibraryDatabase::open(path(), MusicServerType::subsonic)).failed());
  }
  QList<QByteArray> kept;
  for (const QString& name : QDir(dir_.path()).entryList({"lirafon.db.damaged-*"}, QDir::Files, QDir::Name)) {
    kept << readFile(dir_.filePath(name));
  }
  // The contents are sorted because the test makes no assumption about which name belongs to which
  // file.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (QList<QByteArray>{QByteArray(4096, 'a'), QByteArray(4096, 'b')}));
}

TEST_F(LibraryDatabaseTest, AFileThatCannotBeOpenedStaysWhereItIs) {
  // A folder at the library's path makes SQLite fail to open it, though nothing there is damaged.
  ASSERT_TRUE(QDir().mkpath(path()));
  EXPECT_TRUE(openFails());
  EXPECT_TRUE(QFileInfo(path()).isDir());
  // Looks for entries of every kind, since a folder moved aside by mistake would not show up in a
  // list of files.
  EXPECT_TRUE(QDir(dir_.path()).entryList({"*.damaged-*"}, QDir::AllEntries).isEmpty());
}

TEST_F(LibraryDatabaseTest, EveryJobRunsOnOneThreadAwayFromTheLoop) {
  auto database = open();
  // Two separate jobs return their thread; only the pointers are compared. One fixed thread means
  // that jobs never use the connection at the same time, and being a different thread from the
  // caller's keeps the event loop free.
  const auto first = QCoro::waitFor(database->run([](SQLite::Database&) { return QThread::currentThread(); }));
  const auto second = QCoro::waitFor(database->run([](SQLite::Database&) { return QThread::currentThread(); }));
  EXPECT_EQ(first, second);
  EXPECT_NE(first, QThread::currentThread());
}

TEST_F(LibraryDatabaseTest, AJobsExceptionReachesTheAwaitingCaller) {
  auto database = open();
  // The exception is thrown on the database thread but has to arrive where the job is awaited,
  // with its type intact.
  const auto failed = testing::outcomeOf(
      database->run([](SQLite::Database& c) { c.exec("SELECT * FROM nowhere"); }));
  EXPECT_TRUE(failed.errorAs<SQLite::Exception>());
  // The next job still runs, so a failed one stops neither the thread nor the connection.
  EXPECT_EQ(QCoro::waitFor(database->run([](SQLite::Database& c) { return queryInteger(c, "SELECT 7"); })), 7);
}

TEST(AppDatabase, OpensLirafonDbInTheApplicationSupportDirectory) {
  QTemporaryDir logs;
  installLogger({logs.path(), false});
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString expected = QDir(folder).filePath("lirafon.db");
  // This path lies outside the temporary folders, so a file from an earlier run may be there.
  // Removing it first makes the later existence check meaningful.
  QFile::remove(expected);
  auto database = QCoro::waitFor(openAppDatabase(MusicServerType::subsonic));
  EXPECT_EQ(database->path(), expected);
  EXPECT_TRUE(QFile::exists(expected));
  EXPECT_TRUE(readLogs(logs.path()).contains(QStringLiteral("数据库位置：") + expected));
  // The database has to be closed before its file is deleted; some platforms refuse to remove an
  // open file.
  database.reset();
  QFile::remove(expected);
}

}  // namespace
}  // namespace lirafon
