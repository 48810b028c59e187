/*
 * Checks where playback goes next and back in a queue, and which songs lie ahead, against results
 * worked out by hand. The functions are called directly on small queues, without the fixture's
 * controller, player or library. All indices are places in play order, and the rules say whether
 * the walk loops and whether offline songs need a local file.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "playback/play_order.h"
#include "playback/queue_navigation.h"
#include "playback_fixture.h"

namespace lirafon::testing {
namespace {

// `current` is not checked against `count`, so the tests can build queues with a missing or
// damaged index.
PlayQueue queueOf(int count, std::optional<int> current, QList<int> order = {}) {
  QList<AudioInfo> songs;
  for (int i = 0; i < count; ++i) {
    AudioInfo song;
    song.id = QStringLiteral("s%1").arg(i);
    songs << song;
  }
  return PlayQueue(songs, current, std::move(order), QStringLiteral("all_music"), PlayMode::all);
}

// Offline, only the songs named here have a local file.
QueueWalkRules rules(bool loop, bool offline, QSet<QString> local = {}) {
  // The set is captured by copy, since the check is called after this function has returned.
  return {loop, offline, [local](const AudioInfo& song) { return local.contains(song.id); }};
}

// An empty `next` or `previous` means that the walk finds nothing to play.
struct WalkCase {
  const char* name;
  int count;
  std::optional<int> current;
  QueueWalkRules rules;
  std::optional<int> next;
  std::optional<int> previous;
};

TEST(QueueNavigationTest, NextAndPreviousTable) {
  const std::optional<int> none;
  // Going back ignores the loop setting: from place 0 of 5 it wraps to 4 even with loop off. With
  // loop on and only s1 local, next from 3 passes 4 and 0 and reaches 1. When nothing else is
  // local, a looping walk comes round to the current song itself.
  const QList<WalkCase> cases = {
      {"empty queue", 0, 0, rules(true, false), none, none},
      {"no current index", 5, none, rules(false, false), 0, 0},
      {"middle, online", 5, 2, rules(false, false), 3, 1},
      {"one song, loop off", 1, 0, rules(false, false), none, 0},
      {"one song, loop on", 1, 0, rules(true, false), 0, 0},
      {"last, loop off", 5, 4, rules(false, false), none, 3},
      {"last, loop on", 5, 4, rules(true, false), 0, 3},
      {"first, loop off: previous wraps", 5, 0, rules(false, false), 1, 4},
      {"offline skips songs without a file", 5, 1, rules(false, true, {"s0", "s3"}), 3, 0},
      {"offline wraps over unplayable songs", 5, 3, rules(true, true, {"s1"}), 1, 1},
      {"offline, nothing else local, loop on: restart", 5, 4, rules(true, true), 4, 4},
      {"offline, nothing else local, loop off", 5, 0, rules(false, true), none, 0},
      {"offline, loop off, end reached before a file", 5, 2, rules(false, true, {"s1"}), none, 1},
  };
  for (const WalkCase& c : cases) {
    const PlayQueue queue = queueOf(c.count, c.current);
    EXPECT_EQ(nextPlayableIndex(queue, c.rules), c.next) << c.name;
    EXPECT_EQ(previousPlayableIndex(queue, c.rules), c.previous) << c.name;
  }
}

TEST(QueueNavigationTest, WalksFollowThePlayOrderOfEveryMode) {
  for (const PlayMode mode : {PlayMode::all, PlayMode::shuffle, PlayMode::one}) {
    PlayQueue queue = queueOf(6, 4);
    // The mode has to be set before the rebuild, which orders by it. A shuffle can move s4, so the
    // expected places are computed from the rebuilt queue.
    queue.playMode = mode;
    rebuildPlayOrder(queue);
    const QList<AudioInfo> ordered = queue.songsInPlayOrder();
    const int current = *queue.currentIndex;
    // Offline with files for the songs two places on and two places back in play order.
    const QSet<QString> local{ordered[(current + 2) % 6].id, ordered[(current + 4) % 6].id};
    EXPECT_EQ(queue.currentSong()->id, "s4") << enumName(mode).toStdString();
    // With current at 4, the local songs are at (4 + 2) % 6 = 0 and (4 + 4) % 6 = 2, so each
    // direction skips one song.
    EXPECT_EQ(nextPlayableIndex(queue, rules(true, true, local)), (current + 2) % 6) << enumName(mode).toStdString();
    EXPECT_EQ(previousPlayableIndex(queue, rules(true, true, local)), (current + 4) % 6) << enumName(mode).toStdString();
    // This holds for PlayMode::one too: asking for the next song moves on and does not repeat.
    EXPECT_EQ(nextPlayableSong(queue, rules(true, false))->id, ordered[(current + 1) % 6].id) << enumName(mode).toStdString();
  }
}

TEST(QueueNavigationTest, DamagedCurrentIndexEndsTheWalk) {
  // Index 7 of 3 songs gives no result even with loop on, where a valid index would at least
  // restart its own song.
  const PlayQueue queue = queueOf(3, 7);
  EXPECT_EQ(nextPlayableIndex(queue, rules(true, true)), std::nullopt);
  EXPECT_EQ(previousPlayableIndex(queue, rules(true, true)), std::nullopt);
  EXPECT_FALSE(nextPlayableSong(queueOf(3, 2), rules(false, false)));
}

TEST(UpcomingSongsTest, CountsAheadAsPlaybackWouldGo) {
  const PlayQueue fromS3 = queueOf(5, 3);
  // The current song counts as the first of the 4; with loop off the list simply ends short.
  EXPECT_EQ(idsOf(upcomingSongs(fromS3, 4, rules(true, false))), (QStringList{"s3", "s4", "s0", "s1"}));
  EXPECT_EQ(idsOf(upcomingSongs(fromS3, 4, rules(false, false))), (QStringList{"s3", "s4"}));
  EXPECT_EQ(idsOf(upcomingSongs(queueOf(5, 4), 3, rules(false, false))), (QStringList{"s4"}));
  // s0 has no local file but is listed, because the file check applies to the songs after the
  // current one.
  EXPECT_EQ(idsOf(upcomingSongs(queueOf(5, 0), 3, rules(false, true, {"s2", "s4"}))), (QStringList{"s0", "s2", "s4"}));
  EXPECT_EQ(idsOf(upcomingSongs(queueOf(1, 0), 3, rules(true, false))), (QStringList{"s0", "s0", "s0"}));
  EXPECT_TRUE(upcomingSongs(queueOf(5, std::nullopt), 3, rules(true, false)).isEmpty());
}

}  // namespace
}  // namespace lirafon::testing
