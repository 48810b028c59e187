#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <unordered_set>

#include "core/records/pair.h"
#include "core/records/song_entity.h"

namespace lirafon {
namespace {

TEST(RecordEqualityTest, SongsAreEqualByIdWithinTheSameConcreteType) {
  Song a;
  a.id = "1";
  a.title = "one";
  Song b;
  b.id = "1";
  b.title = "other";
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.id = "2";
  EXPECT_NE(a, b);
  EXPECT_EQ(Song(), Song());  // two absent ids

  const SongEntity entity = SongEntity::fromSong(a);
  EXPECT_FALSE(a == entity);
  EXPECT_FALSE(entity == a);
  const Song& entityAsSong = entity;
  EXPECT_FALSE(a == entityAsSong);
  EXPECT_EQ(entity, SongEntity::fromSong(a, "another sync"));
}

TEST(RecordEqualityTest, SongsWorkAsSetKeys) {
  Song a;
  a.id = "1";
  Song sameId = a;
  sameId.title = "renamed";
  QSet<Song> songs{a, sameId};
  EXPECT_EQ(songs.size(), 1);
  std::unordered_set<SongEntity> entities{SongEntity::fromSong(a), SongEntity::fromSong(sameId)};
  EXPECT_EQ(entities.size(), 1u);
}

TEST(RecordEqualityTest, PairsCompareTheirFirstOnly) {
  using TextPairOf = Pair<int, QString>;
  EXPECT_EQ((TextPairOf{1, "a"}), (TextPairOf{1, "b"}));
  EXPECT_EQ(qHash(TextPairOf{1, "a"}), qHash(TextPairOf{1, "b"}));
  EXPECT_NE((TextPairOf{1, "a"}), (TextPairOf{2, "a"}));
  std::unordered_set<TextPairOf> pairs{{1, "a"}, {1, "b"}, {2, "a"}};
  EXPECT_EQ(pairs.size(), 2u);
}

}  // namespace
}  // namespace lirafon
