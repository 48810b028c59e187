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

TEST_F(UpdateLyricOffsetTest, WritesTheOffsetOfAnExistingRowOnly) {
  LocalSong state;
  state.id = QStringLiteral("song'1");
  state.savedLyrics = QStringLiteral("[00:01.000]a");
  QCoro::waitFor(saveLocalSongState(state));

  ASSERT_FALSE(outcomeOf(updateLyricOffset(QStringLiteral("song'1"), -1500)).failed());
  ASSERT_FALSE(outcomeOf(updateLyricOffset(QStringLiteral("missing"), 300)).failed());

  const auto stored = QCoro::waitFor(findLocalSongState(QStringLiteral("song'1")));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->lyricOffset, -1500);
  EXPECT_EQ(stored->savedLyrics, state.savedLyrics);
  EXPECT_FALSE(QCoro::waitFor(findLocalSongState(QStringLiteral("missing"))));
}

TEST_F(UpdateLyricOffsetTest, FailsWithoutADatabase) {
  setAppDatabase(nullptr);
  EXPECT_TRUE(outcomeOf(updateLyricOffset(QStringLiteral("a"), 1)).errorAs<DatabaseUnavailableError>());
}

}  // namespace
}  // namespace lirafon
