/*
 * Checks a play queue that keeps its songs in one list and its order of play in another, a list of
 * indices into the first, with the current entry named by its place in that order. The first tests
 * build queues from songs that have only ids and follow the lookup from place to index to song
 * through valid, absent and out-of-range values. The JSON tests fix the stored text, which carries
 * the order and the place but no songs, and show which members may be missing on reading. The last
 * test covers the key built from a page's type and id.
 */
#include <gtest/gtest.h>

#include "core/records/play_queue.h"
#include "core/records/record_read_error.h"

namespace lirafon {
namespace {

using Json = nlohmann::ordered_json;

QList<AudioInfo> songsWithIds(std::initializer_list<const char*> ids) {
  QList<AudioInfo> songs;
  for (const char* id : ids) {
    AudioInfo info;
    info.id = id;
    songs << info;
  }
  return songs;
}

// With no order given, three songs get 0, 1, 2 and an empty song list gets an empty order. An
// order that is given, such as 1, 0, is kept as it stands.
TEST(PlayQueueTest, EmptyOrderBecomesIdentity) {
  const PlayQueue queue(songsWithIds({"a", "b", "c"}), std::nullopt, {}, "all_music", PlayMode::all);
  EXPECT_EQ(queue.effectiveIndices, (QList<int>{0, 1, 2}));
  EXPECT_EQ(queue.position, 0);
  EXPECT_FALSE(queue.pageInfo);
  const PlayQueue given(songsWithIds({"a", "b"}), 0, {1, 0}, "x", PlayMode::shuffle, 500);
  EXPECT_EQ(given.effectiveIndices, (QList<int>{1, 0}));
  EXPECT_EQ(given.position, 500);
  EXPECT_TRUE(PlayQueue({}, std::nullopt, {}, "e", PlayMode::one).effectiveIndices.isEmpty());
}

// currentIndex counts places in the play order, not songs: place 1 of {2, 0, 1} holds 0, so
// songs[0] is replaced and songs[2] stays.
TEST(PlayQueueTest, SetCurrentSongReplacesTheEntryAtTheCurrentPlace) {
  PlayQueue queue(songsWithIds({"a", "b", "c"}), 1, {2, 0, 1}, "x", PlayMode::shuffle);
  EXPECT_EQ(queue.currentSongIndex(), 0);
  AudioInfo fresh;
  fresh.id = "a2";
  queue.setCurrentSong(fresh);
  EXPECT_EQ(queue.songs[0].id, "a2");
  EXPECT_EQ(queue.songs[2].id, "c");

  // Without a current place, asking for the song index gives an empty result, but setting a song
  // throws because there is no entry to replace.
  queue.currentIndex.reset();
  EXPECT_FALSE(queue.currentSongIndex());
  EXPECT_THROW(queue.setCurrentSong(fresh), std::logic_error);
  queue.currentIndex = 3;
  EXPECT_THROW(queue.currentSongIndex(), std::out_of_range);
  queue.currentIndex = 0;
  // The place is valid here, but its entry 7 names none of the three songs.
  queue.effectiveIndices = {7};
  EXPECT_THROW(queue.setCurrentSong(fresh), std::out_of_range);
}

QStringList idsOf(const QList<AudioInfo>& songs) {
  QStringList ids;
  for (const AudioInfo& song : songs) {
    ids << song.id;
  }
  return ids;
}

// These two readers skip bad entries instead of throwing: 5 and -1 drop out of the order. The
// place still counts them, so place 1 holds 5 and gives no song, not the "a" that comes second
// among the playable ones.
TEST(PlayQueueTest, PlayOrderAndCurrentSongLeaveOutEntriesThatNameNoSong) {
  PlayQueue queue(songsWithIds({"a", "b", "c"}), 1, {2, 5, 0, -1, 1}, "x", PlayMode::shuffle);
  EXPECT_EQ(idsOf(queue.songsInPlayOrder()), (QStringList{"c", "a", "b"}));
  EXPECT_FALSE(queue.currentSong());
  queue.currentIndex = 0;
  EXPECT_EQ(queue.currentSong()->id, "c");
  for (const std::optional<int> index : {std::optional<int>(), std::optional<int>(-1), std::optional<int>(9)}) {
    queue.currentIndex = index;
    EXPECT_FALSE(queue.currentSong());
  }
}

TEST(PlayQueueJsonTest, MembersInOrderWithoutSongs) {
  const PlayQueue queue(songsWithIds({"a", "b", "c"}), 2, {}, "album=7", PlayMode::one, 1234,
                        PageInfo{"album", "Title", "Sub", "7"});
  // The dumped text is compared whole, so the order of the members counts too. The identity order
  // is written out even though none was passed in, and the play mode is stored as a number.
  EXPECT_EQ(queue.toJson().dump(),
            R"({"id":"album=7","effectiveIndices":[0,1,2],"currentIndex":2,"position":1234,)"
            R"("playMode":2,"pageInfo":{"type":"album","pageTitle":"Title","pageSubTitle":"Sub","id":"7"}})");
  const PlayQueue single(songsWithIds({"a"}), std::nullopt, {}, "Ab12Cd34Ef", PlayMode::all);
  EXPECT_EQ(single.toJson().dump(),
            R"({"id":"Ab12Cd34Ef","effectiveIndices":[0],"currentIndex":null,"position":0,)"
            R"("playMode":0,"pageInfo":null})");
}

TEST(PlayQueueJsonTest, ReadsBackWithoutSongs) {
  const PlayQueue queue(songsWithIds({"a", "b", "c"}), 1, {2, 1, 0}, "song_list=3", PlayMode::all,
                        77, PageInfo{"song_list", "L", "", "3"});
  const PlayQueue read = PlayQueue::fromJson(Json::parse(queue.toJson().dump()));
  EXPECT_TRUE(read.songs.isEmpty());
  EXPECT_EQ(read.effectiveIndices, (QList<int>{2, 1, 0}));
  EXPECT_EQ(read.currentIndex, 1);
  EXPECT_EQ(read.position, 77);
  EXPECT_EQ(read.playMode, PlayMode::all);
  ASSERT_TRUE(read.pageInfo);
  EXPECT_EQ(read.pageInfo->type, "song_list");
  EXPECT_EQ(read.pageInfo->id, "3");
}

// A missing pageInfo reads as an object with empty texts, although a queue that has none writes
// null. The order stays empty, as there are no songs to number.
TEST(PlayQueueJsonTest, DefaultsForMissingMembers) {
  const PlayQueue read = PlayQueue::fromJson(Json::parse(R"({"id":"x","position":0})"));
  EXPECT_EQ(read.playMode, PlayMode::shuffle);
  EXPECT_TRUE(read.effectiveIndices.isEmpty());
  EXPECT_FALSE(read.currentIndex);
  ASSERT_TRUE(read.pageInfo);
  EXPECT_EQ(read.pageInfo->type, "");
  EXPECT_EQ(read.pageInfo->pageTitle, "");
  const PlayQueue partial =
      PlayQueue::fromJson(Json::parse(R"({"id":"x","position":0,"pageInfo":{"type":"suggest"}})"));
  EXPECT_EQ(partial.pageInfo->type, "suggest");
  EXPECT_EQ(partial.pageInfo->id, "");
}

// Only id and position are missed when absent; the other members may be left out but must have the
// right type when present. A play mode number with no matching mode raises its own error type.
TEST(PlayQueueJsonTest, RefusesMissingOrMistypedMembers) {
  for (const char* text : {R"({"position":0})", R"({"id":"x"})", R"({"id":1,"position":0})",
                           R"({"id":"x","position":"0"})",
                           R"({"id":"x","position":0,"effectiveIndices":["a"]})",
                           R"({"id":"x","position":0,"currentIndex":"1"})",
                           R"({"id":"x","position":0,"pageInfo":{"type":5}})", R"([])"}) {
    EXPECT_THROW(PlayQueue::fromJson(Json::parse(text)), RecordReadError) << text;
  }
  EXPECT_THROW(PlayQueue::fromJson(Json::parse(R"({"id":"x","position":0,"playMode":9})")),
               EnumIndexError);
}

TEST(PageInfoTest, SourceKey) {
  EXPECT_EQ(pageSourceKey(PageInfo{"album", "", "", "7"}), "album=7");
  // An id that is blank or empty is left out together with its equals sign.
  EXPECT_EQ(pageSourceKey(PageInfo{"all_music", "", "", " "}), "all_music");
  EXPECT_EQ(pageSourceKey(PageInfo{"suggest", "", "", ""}), "suggest");
}

}  // namespace
}  // namespace lirafon
