/*
 * Checks the operations that edit a play queue, which keeps its songs in one list and the order of
 * playing as indices into it. currentIndex is a position in that order, not in the song list, so
 * rebuilding, removing, inserting and rotating must keep the two in step.
 */
#include <gtest/gtest.h>

#include <QSet>

#include <numeric>

#include "playback/play_order.h"
#include "playback_fixture.h"

namespace lirafon::testing {
namespace {

PlayQueue queueOf(int count, std::optional<int> current, PlayMode mode = PlayMode::all) {
  return PlayQueue(audioInfosOf(librarySongs(count)), current, {}, QStringLiteral("all_music"), mode);
}

// Equal size, no duplicates, smallest 0 and largest count - 1 together leave no gap. count must be
// at least 1, as an empty list has no smallest element.
bool isPermutation(const QList<int>& order, int count) {
  QSet<int> seen(order.begin(), order.end());
  return order.size() == count && seen.size() == count && *std::min_element(order.begin(), order.end()) == 0 &&
         *std::max_element(order.begin(), order.end()) == count - 1;
}

TEST(PlayOrderTest, RebuildForEveryMode) {
  PlayQueue sequential = queueOf(6, 2);
  // In this reversed order position 2 holds index 3, so s3 is playing. After the rebuild the same
  // song sits at position 3.
  sequential.effectiveIndices = {5, 4, 3, 2, 1, 0};
  rebuildPlayOrder(sequential);
  EXPECT_EQ(sequential.effectiveIndices, (QList<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(sequential.currentIndex, 3);
  EXPECT_EQ(sequential.currentSong()->id, "s3");

  PlayQueue shuffled = queueOf(50, 17, PlayMode::shuffle);
  rebuildPlayOrder(shuffled);
  EXPECT_TRUE(isPermutation(shuffled.effectiveIndices, 50));
  EXPECT_EQ(shuffled.currentIndex, 0);
  EXPECT_EQ(shuffled.currentSong()->id, "s17");
  // The one order that would show no shuffling: s17 in front, the rest ascending. Its chance is 1
  // in 49!, so the comparison will not fail by luck.
  QList<int> unshuffled(50);
  std::iota(unshuffled.begin(), unshuffled.end(), 0);
  unshuffled.removeOne(17);
  unshuffled.prepend(17);
  EXPECT_NE(shuffled.effectiveIndices, unshuffled);

  // No position, one below the range and one past the end of three songs all fall back to position
  // 0.
  for (const std::optional<int> current : {std::optional<int>(), std::optional<int>(-1), std::optional<int>(9)}) {
    for (const PlayMode mode : {PlayMode::all, PlayMode::shuffle, PlayMode::one}) {
      PlayQueue queue = queueOf(3, current, mode);
      rebuildPlayOrder(queue);
      EXPECT_EQ(queue.currentIndex, 0) << enumName(mode).toStdString();
      EXPECT_TRUE(isPermutation(queue.effectiveIndices, 3));
    }
  }
}

TEST(PlayOrderTest, RemovingKeepsOrLeavesTheCurrentSong) {
  // Play order s0 s3 s1 s2, current s1 at position 2.
  PlayQueue queue = queueOf(4, 2);
  queue.effectiveIndices = {0, 3, 1, 2};
  // Removes s3, which lies before the current song, so the current position drops from 2 to 1.
  removeQueueEntry(queue, 1);
  EXPECT_EQ(idsOf(queue.songsInPlayOrder()), (QStringList{"s0", "s1", "s2"}));
  EXPECT_EQ(queue.currentSong()->id, "s1");

  // Removes index 1, so s2's index 2 must drop to 1 to keep pointing at its song.
  removeQueueEntry(queue, 1);
  EXPECT_EQ(idsOf(queue.songsInPlayOrder()), (QStringList{"s0", "s2"}));
  EXPECT_EQ(queue.currentSong()->id, "s2") << "the song after the removed one";

  removeQueueEntry(queue, 1);
  EXPECT_EQ(queue.currentIndex, 0) << "the removed current song was the last";
  EXPECT_EQ(queue.currentSong()->id, "s0");
  EXPECT_EQ(queue.songs.size(), 1);
}

TEST(PlayOrderTest, InsertAndRotate) {
  PlayQueue queue = queueOf(3, 1);
  // The new song is appended to the song list as index 3 and placed at position 2 of the order,
  // giving 0 1 3 2. Position 99 is past the end and means the end.
  insertQueueEntry(queue, 2, librarySong(QStringLiteral("new")).toAudioInfo());
  insertQueueEntry(queue, 99, librarySong(QStringLiteral("end")).toAudioInfo());
  EXPECT_EQ(idsOf(queue.songsInPlayOrder()), (QStringList{"s0", "s1", "new", "s2", "end"}));
  EXPECT_EQ(idsOf(queue.songs), (QStringList{"s0", "s1", "s2", "new", "end"}));

  PlayQueue rotated = queueOf(5, 3);
  rotateToCurrentSong(rotated);
  EXPECT_EQ(idsOf(rotated.songs), (QStringList{"s3", "s4", "s0", "s1", "s2"}));
  EXPECT_EQ(rotated.currentIndex, 0);
}

}  // namespace
}  // namespace lirafon::testing
