/*
 * Checks how a song travels between memory, a row of named columns and JSON, and the value texts
 * used on the way. The song tests share one sample song; several write it to a row, alter some
 * columns and read it back. Columns of local state are read along with the song but not written by
 * its row map, while its JSON adds two of them. Reading works out the sort keys anew and refuses
 * mistyped values rather than converting them. The tests at the end cover the date and list texts
 * that the columns hold.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "core/records/record_read_error.h"
#include "core/records/song_entity.h"
#include "core/records/stored_value.h"
#include "test_printers.h"

namespace lirafon {
namespace {

// Leaves the album artists and the folder unset on purpose of the tests below, which expect null
// columns for them.
SongEntity sampleSong() {
  Song song;
  song.id = "s1";
  song.title = "Track 2";
  song.album = "月光";
  song.artists = {"a", "b"};
  song.discNumber = 1;
  song.track = 2;
  song.year = 2001;
  song.coverArtId = "c1";
  song.size = 4096;
  song.suffix = "flac";
  song.starred = QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9), Qt::LocalTime);
  song.duration = 240;
  song.bitRate = 900;
  song.path = "music/a/track.flac";
  song.playCount = 3;
  song.albumId = "al1";
  song.artistIds = {"1", "2"};
  song.type = "music";
  song.rating = 4;
  song.trackGain = -6.5;
  song.albumPeak = 0.98;
  song.mediaSourceId = "m1";
  // Works out the sort keys before the song becomes an entity, so "Track 2" reaches the row as
  // "track 0000000002".
  song.computeSortKeys();
  return SongEntity::fromSong(song, "sync-1");
}

TEST(SongEntityRowTest, WritesTheThirtySixColumns) {
  const RowMap row = sampleSong().toMap();
  EXPECT_EQ(row.size(), 36);
  // Lists are stored with a slash at both ends as well as between entries.
  EXPECT_EQ(row["artist"], "/a/b/");
  // An empty album artist list is stored as null, whereas an empty artist list is stored as "//".
  EXPECT_FALSE(row["album_artist"].isValid());
  EXPECT_FALSE(row["album_artist_id"].isValid());
  EXPECT_EQ(row["artist_id"], "/1/2/");
  EXPECT_EQ(row["starred"], "2024-01-31T08:05:09.000");
  EXPECT_EQ(row["sync_id"], "sync-1");
  EXPECT_EQ(row["title_alpha"], "track 0000000002");
  EXPECT_FALSE(row["folder_id"].isValid());
  // remove_id is read when a row has it, but the song never writes it.
  EXPECT_FALSE(row.contains("remove_id"));
  EXPECT_EQ(row["track_gain"].toDouble(), -6.5);
}

TEST(SongEntityRowTest, RoundTripKeepsEveryStoredField) {
  const SongEntity song = sampleSong();
  const SongEntity read = SongEntity::fromMap(song.toMap());
  // A copy that can be patched in the one column expected to differ, so that all the others are
  // compared at once.
  RowMap written = song.toMap();
  EXPECT_EQ(written["artist_alpha"], "ab");
  written["artist_alpha"] = "a/b";  // a song read back joins its artists with "/"
  EXPECT_EQ(read.toMap(), written);
  EXPECT_EQ(read.artists, (QStringList{"a", "b"}));
  EXPECT_TRUE(read.albumArtists.isEmpty());
  EXPECT_EQ(read.starred, song.starred);
  // A row without local columns still yields a local state, with the song's id and its other
  // fields empty.
  ASSERT_TRUE(read.localSong);
  EXPECT_EQ(read.localSong->id, "s1");
  EXPECT_FALSE(read.localSong->cachedFilePath);
  EXPECT_FALSE(read.localSong->lastPlayProgress);
}

TEST(SongEntityRowTest, EmptyArtistListsAreWrittenAsDoubleSlash) {
  SongEntity song = sampleSong();
  song.artists.clear();
  song.albumArtists = {"x"};
  const RowMap row = song.toMap();
  EXPECT_EQ(row["artist"], "//");
  EXPECT_EQ(row["album_artist"], "/x/");
  const SongEntity read = SongEntity::fromMap(row);
  // "//" without its outer slashes is one empty text, so a cleared artist list comes back with one
  // empty entry, not with none.
  EXPECT_EQ(read.artists, QStringList{""});
  EXPECT_EQ(read.albumArtists, QStringList{"x"});
}

TEST(SongEntityRowTest, ReadsJoinedLocalStateAndRemoveId) {
  RowMap row = sampleSong().toMap();
  row["cached_file_path"] = "/tmp/s1.flac";
  row["saved_lyrics"] = "[00:01.00]hi";
  row["lyric_offset"] = qint64{250};
  row["last_play_progress"] = qint64{90};
  row["remove_id"] = "4";
  // Null numbers in these two columns read as 0 and 0.0 instead of failing the read.
  row["rating"] = QVariant();
  row["album_gain"] = QVariant();
  const SongEntity read = SongEntity::fromMap(row);
  EXPECT_EQ(read.removeId, "4");
  EXPECT_EQ(read.rating, 0);
  EXPECT_EQ(read.albumGain, 0.0);
  EXPECT_EQ(read.localSong->cachedFilePath, "/tmp/s1.flac");
  EXPECT_EQ(read.localSong->lyricOffset, 250);
  EXPECT_EQ(read.localSong->lastPlayProgress, 90);
}

// The stored key is ignored and worked out again from the title, so an outdated one cannot come
// back into memory.
TEST(SongEntityRowTest, StoredSortKeysAreNotRead) {
  RowMap row = sampleSong().toMap();
  row["title_alpha"] = "stale";
  EXPECT_EQ(SongEntity::fromMap(row).titleAlpha, "track 0000000002");
}

// A date that is null, empty or not a date leaves the field without a value, unlike the mistyped
// columns further down, which fail the whole read.
TEST(SongEntityRowTest, UnreadableDatesReadAsNone) {
  for (const QVariant& stored : {QVariant(), QVariant(""), QVariant("yesterday")}) {
    RowMap row = sampleSong().toMap();
    row["starred"] = stored;
    EXPECT_FALSE(SongEntity::fromMap(row).starred) << stored.toString().toStdString();
  }
  RowMap row = sampleSong().toMap();
  // The Z marks the text as UTC. The result is given in local time but names the same instant, so
  // the comparison holds in whatever zone the test runs.
  row["starred"] = "2024-01-31T08:05:09.000Z";
  const auto starred = SongEntity::fromMap(row).starred;
  ASSERT_TRUE(starred);
  EXPECT_EQ(starred->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(*starred, QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9), Qt::UTC));
}

TEST(SongEntityRowTest, MistypedOrMissingColumnsFailTheRead) {
  // Each case spoils one column: null where a value is required, text where a number belongs, or a
  // number where text belongs. Digits in a text, such as "4096" for the size, are not converted.
  const struct {
    const char* column;
    QVariant value;
  } cases[] = {
      {"title", QVariant()},           {"title", qint64{5}},
      {"album_id", QVariant()},        {"type", QVariant()},
      {"size", QVariant()},            {"size", QVariant("4096")},
      {"duration", QVariant("240")},   {"play_count", QVariant()},
      {"disc_number", QVariant("1")},  {"path", qint64{1}},
      {"rating", QVariant("4")},       {"album_peak", QVariant("x")},
      {"artist", qint64{1}},           {"_id", qint64{1}},
      {"cached_file_path", qint64{1}}, {"last_queue_order", QVariant("1")},
  };
  for (const auto& c : cases) {
    // A fresh row for each case keeps one bad column from hiding whether the next is noticed.
    RowMap row = sampleSong().toMap();
    row[c.column] = c.value;
    EXPECT_THROW(SongEntity::fromMap(row), RecordReadError) << c.column;
  }
  RowMap row = sampleSong().toMap();
  // A required column that is absent altogether fails the read too.
  row.remove("bit_rate");
  EXPECT_THROW(SongEntity::fromMap(row), RecordReadError);
}

TEST(SongEntityJsonTest, JsonIsTheColumnMapFollowedByLocalState) {
  const nlohmann::ordered_json json = sampleSong().toJson();
  // The 36 song columns plus two of local state, cached_file_path and recommend_date, which are
  // written as null when there is no local state.
  ASSERT_EQ(json.size(), 38u);
  EXPECT_EQ(json.begin().key(), "_id");
  // Steps back from the end to look at the last two members, which works because ordered_json
  // keeps insertion order.
  auto last = json.end();
  --last;
  EXPECT_EQ(last.key(), "recommend_date");
  EXPECT_TRUE(last->is_null());
  --last;
  EXPECT_EQ(last.key(), "cached_file_path");
  EXPECT_TRUE(last->is_null());
  // Gains must stay floating-point numbers in the JSON, so that zero is written as 0.0 and not as
  // 0.
  EXPECT_TRUE(json["track_gain"].is_number_float());
  EXPECT_TRUE(json["album_gain"].is_number_float());
  EXPECT_EQ(json["album_gain"].dump(), "0.0");
}

TEST(SongEntityJsonTest, JsonReadsBackWithLocalState) {
  SongEntity song = sampleSong();
  // Sets just the two local fields that the JSON carries.
  song.localSong = LocalSong{"s1", "/c/s1.flac", std::nullopt, "2024-05-01", std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt};
  const SongEntity read = SongEntity::fromJson(nlohmann::ordered_json::parse(song.toJson().dump()));
  RowMap written = song.toMap();
  // Reading from JSON joins the artists' key with a slash, as reading from a row does.
  written["artist_alpha"] = "a/b";
  EXPECT_EQ(read.toMap(), written);
  EXPECT_EQ(read.localSong->cachedFilePath, "/c/s1.flac");
  EXPECT_EQ(read.localSong->recommendDate, "2024-05-01");
  EXPECT_THROW(SongEntity::fromJson(nlohmann::ordered_json::array()), RecordReadError);
}

// An entity made straight from a song has no local state, unlike one read from a row. The joined
// texts have no outer slashes, and an empty list gives no text at all.
TEST(SongEntityTest, FromSongCopiesKeysAndTextsJoinWithSlash) {
  const SongEntity song = sampleSong();
  EXPECT_EQ(song.syncId, "sync-1");
  EXPECT_FALSE(song.folderId);
  EXPECT_FALSE(song.localSong);
  EXPECT_EQ(song.albumAlpha, "yg");
  EXPECT_EQ(song.artistText(), "a/b");
  EXPECT_EQ(song.artistIdText(), "1/2");
  EXPECT_FALSE(song.albumArtistText());
  EXPECT_FALSE(song.albumArtistIdText());
}

TEST(LocalSongTest, RowMapRoundTripAndJoinColumns) {
  const LocalSong local{"id9", "/f.mp3", 12, "2024-01-01", 3, -200, "[00:00.00]x", 61};
  const RowMap row = local.toMap();
  // The map returns its keys sorted, so this list is alphabetical and says nothing about the order
  // of writing.
  EXPECT_EQ(row.keys(), (QStringList{"_id", "cached_file_path", "last_play_progress",
                                     "last_queue_order", "lyric_offset", "recommend_date",
                                     "saved_lyrics"}));
  const LocalSong read = localSongFromRow(row);
  EXPECT_EQ(read.cachedFilePath, "/f.mp3");
  EXPECT_FALSE(read.localFileSize);  // not stored
  EXPECT_EQ(read.lastQueueOrder, 3);
  EXPECT_EQ(read.lyricOffset, -200);
  EXPECT_EQ(read.lastPlayProgress, 61);
  EXPECT_THROW(localSongFromRow(RowMap{}), RecordReadError);
  // The column list for a join puts the given prefix before each name and leaves out _id, which
  // the song's own columns already supply.
  EXPECT_EQ(localSongColumns("b"),
            "b.cached_file_path,b.recommend_date,b.last_queue_order,b.lyric_offset,"
            "b.saved_lyrics,b.last_play_progress");
}

// Local times carry no zone mark and UTC times end in Z. Years beyond 9999 are written with a sign
// and six digits, as in +012345.
TEST(StoredValueTest, DateTexts) {
  EXPECT_EQ(storedDateText(QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9), Qt::LocalTime)),
            "2024-01-31T08:05:09.000");
  EXPECT_EQ(storedDateText(QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9, 120), Qt::UTC)),
            "2024-01-31T08:05:09.120Z");
  EXPECT_EQ(storedDateText(QDateTime(QDate(12345, 1, 2), QTime(0, 0), Qt::LocalTime)),
            "+012345-01-02T00:00:00.000");
}

TEST(StoredValueTest, ParseStoredDateForms) {
  const QDateTime local(QDate(2024, 1, 31), QTime(8, 5, 9), Qt::LocalTime);
  EXPECT_EQ(parseStoredDate("2024-01-31T08:05:09.000"), local);
  EXPECT_EQ(parseStoredDate("2024-01-31 08:05:09"), local);
  EXPECT_EQ(parseStoredDate("2024-01-31"), QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::LocalTime));
  // The fraction .5 means 500 milliseconds, and the offset of two hours turns 08:05 into 06:05
  // UTC.
  EXPECT_EQ(parseStoredDate("2024-01-31T08:05:09.5+02:00"),
            QDateTime(QDate(2024, 1, 31), QTime(6, 5, 9, 500), Qt::UTC));
  EXPECT_EQ(parseStoredDate("2024-01-31T08:05:09.000Z")->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(parseStoredDate("2024-01-31T08:05:09.120Z"), QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9, 120), Qt::UTC));
  // Impossible dates are refused, not rolled over: 30 February does not become 1 March. A time
  // without a date is refused as well.
  for (const char* bad : {"", "not a date", "2024-13-01", "2024-02-30T00:00:00", "2024-02-30T00:00:00.000",
                          "2024-01-31T08:05:9x.000", "12:00"}) {
    EXPECT_FALSE(parseStoredDate(bad)) << bad;
  }
}

// Sets the process's local time zone for one test.
class LocalTimeZone {
 public:
  // Both fields are filled before the body overwrites TZ. The variable belongs to the whole
  // process, so other threads would see the change too.
  explicit LocalTimeZone(const char* id) : previous_(qgetenv("TZ")), hadOne_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", id);
    // Makes the C library take up the new TZ value.
    tzset();
  }
  // Puts the earlier zone back, as later tests in this process would otherwise run in the one set
  // here.
  ~LocalTimeZone() {
    if (hadOne_) {
      qputenv("TZ", previous_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }

 private:
  QByteArray previous_;
  // Tells a TZ that was set but empty from one that was not set, since previous_ is empty in both
  // cases.
  bool hadOne_;
};

// The clocks skip 02:00-03:00 there: a time inside the gap reads as if the clocks had not
// been set forward yet, a time outside it as itself.
TEST(StoredValueTest, LocalTimesInADaylightSavingGapReadAsTheTimeAfterIt) {
  struct Case {
    const char* zone;
    const char* text;
    QDateTime expected;
  };
  // Berlin is one hour ahead of UTC before the change, so 02:30 in the gap is 01:30 UTC. From
  // 03:00 it is two hours ahead, which gives 01:00 UTC. New York is five hours behind, so its
  // 02:30 is 07:30 UTC.
  const Case cases[] = {
      {"Europe/Berlin", "2021-03-28T02:30:00", QDateTime(QDate(2021, 3, 28), QTime(1, 30), Qt::UTC)},
      {"Europe/Berlin", "2021-03-28 02:00:00.250", QDateTime(QDate(2021, 3, 28), QTime(1, 0, 0, 250), Qt::UTC)},
      {"Europe/Berlin", "2021-03-28T01:59:59", QDateTime(QDate(2021, 3, 28), QTime(0, 59, 59), Qt::UTC)},
      {"Europe/Berlin", "2021-03-28T03:00:00", QDateTime(QDate(2021, 3, 28), QTime(1, 0), Qt::UTC)},
      {"America/New_York", "2021-03-14T02:30:00", QDateTime(QDate(2021, 3, 14), QTime(7, 30), Qt::UTC)},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the zone is restored before the next case sets its own.
    const LocalTimeZone zone(c.zone);
    const std::optional<QDateTime> read = parseStoredDate(c.text);
    ASSERT_TRUE(read) << c.zone << " " << c.text;
    EXPECT_EQ(read->toUTC(), c.expected) << c.zone << " " << c.text;
    EXPECT_EQ(read->timeSpec(), Qt::LocalTime);
  }
  const LocalTimeZone zone("Europe/Berlin");
  // The same instant on the local clock: 02:30 does not exist that day and shows as 03:30.
  EXPECT_EQ(parseStoredDate("2021-03-28T02:30:00")->time(), QTime(3, 30));
}

TEST(StoredValueTest, Lists) {
  EXPECT_EQ(storedListText({"a", "b"}), "/a/b/");
  EXPECT_EQ(storedListText({}), "//");
  EXPECT_EQ(parseStoredList("/a/b/"), (QStringList{"a", "b"}));
  EXPECT_EQ(parseStoredList("//"), QStringList{""});
  EXPECT_EQ(parseStoredList("/a/b/c/"), (QStringList{"a", "b", "c"}));
  // Gives a null value for an empty list, where storedListText gives "//".
  EXPECT_FALSE(storedListOrNull({}).isValid());
}

}  // namespace
}  // namespace lirafon
