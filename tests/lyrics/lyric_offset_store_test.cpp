/*
 * Checks that updateLyricOffset writes a song's lyric offset to its local state in the database
 * and disturbs nothing else there. The database is process-wide, so the fixture opens one in a
 * temporary directory for each test and unsets it afterwards.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/library_database.h"
#include "library/song_store.h"
#include "lyrics/lyric_offset_store.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::outcomeOf;

class UpdateLyricOffsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setAppDatabase(QCoro::waitFor(
        LibraryDatabase::open(dir_.filePath(QStringLiteral("lirafon.db")), MusicServerType::subsonic)));
  }
  void TearDown() override { setAppDatabase(nullptr); }

  QTemporaryDir dir_;
};

TEST_F(UpdateLyricOffsetTest, WritesTheOffsetKeepingTheRowAndMakesAMissingRow) {
  LocalSong state;
  // The apostrophe would end a string in SQL if the id were pasted into the statement, so the
  // update has to find this row with the id kept as data.
  state.id = QStringLiteral("song'1");
  state.savedLyrics = QStringLiteral("[00:01.000]a");
  QCoro::waitFor(saveLocalSongState(state));

  // A negative offset is valid and must come back with its sign.
  ASSERT_FALSE(outcomeOf(updateLyricOffset(QStringLiteral("song'1"), -1500)).failed());
  ASSERT_FALSE(outcomeOf(updateLyricOffset(QStringLiteral("missing"), 300)).failed());

  const auto stored = QCoro::waitFor(findLocalSongState(QStringLiteral("song'1")));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->lyricOffset, -1500);
  EXPECT_EQ(stored->savedLyrics, state.savedLyrics);
  const auto made = QCoro::waitFor(findLocalSongState(QStringLiteral("missing")));
  ASSERT_TRUE(made) << "a song without local state keeps the offset the user saved";
  EXPECT_EQ(made->lyricOffset, 300);
  EXPECT_FALSE(made->savedLyrics);
}

TEST_F(UpdateLyricOffsetTest, FailsWithoutADatabase) {
  // Undoes the fixture's setup. The call then has to fail with an error of its own type, not pass
  // as if the offset had been written.
  setAppDatabase(nullptr);
  EXPECT_TRUE(outcomeOf(updateLyricOffset(QStringLiteral("a"), 1)).errorAs<DatabaseUnavailableError>());
}

}  // namespace
}  // namespace lirafon
