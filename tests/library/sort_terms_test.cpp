#include <gtest/gtest.h>

#include "library/sort_terms.h"

namespace lirafon {
namespace {

struct SortRow {
  SortType type;
  const char* song;
  const char* album;
  Sort field;
  bool descending;
};

const SortRow kRows[] = {
    {SortType::addTimeAsc, "create_time ASC", "create_time ASC", Sort::recentAdd, false},
    {SortType::addTimeDesc, "create_time DESC", "create_time DESC", Sort::recentAdd, true},
    {SortType::nameAsc, "title_alpha ASC", "title_alpha ASC", Sort::title, false},
    {SortType::nameDesc, "title_alpha DESC", "title_alpha DESC", Sort::title, true},
    {SortType::artistAsc, "artist_alpha ASC", "artist_alpha ASC", Sort::artist, false},
    {SortType::artistDesc, "artist_alpha DESC", "artist_alpha DESC", Sort::artist, true},
    {SortType::random, "random()", "random()", Sort::random, false},
    {SortType::albumAsc, "album_alpha ASC", "create_time DESC", Sort::album, false},
    {SortType::albumDesc, "album_alpha DESC", "create_time DESC", Sort::album, true},
    {SortType::starTimeAsc, "starred ASC", "create_time DESC", Sort::starTime, false},
    {SortType::starTimeDesc, "starred DESC", "create_time DESC", Sort::starTime, true},
    {SortType::publishTimeAsc, "year ASC", "year ASC", Sort::productionYear, false},
    {SortType::publishTimeDesc, "year DESC", "year DESC", Sort::productionYear, true},
    {SortType::playTimeAsc, "last_play_time ASC", "create_time DESC", Sort::recentPlay, false},
    {SortType::playTimeDesc, "last_play_time DESC", "create_time DESC", Sort::recentPlay, true},
    {SortType::playCountAsc, "play_count ASC", "create_time DESC", Sort::oftenPlay, false},
    {SortType::playCountDesc, "play_count DESC", "create_time DESC", Sort::oftenPlay, true},
    {SortType::ratingDesc, "rating DESC", "rating DESC", Sort::rating, true},
    {SortType::idAsc, "_id ASC", "_id ASC", Sort::id, false},
    {SortType::idDesc, "_id DESC", "_id DESC", Sort::id, true},
};

TEST(SortTerms, EverySortTypeHasItsSongTermAlbumTermAndServerSort) {
  ASSERT_EQ(std::size(kRows), static_cast<size_t>(enumCount<SortType>()));
  for (const SortRow& row : kRows) {
    const std::string name = enumName(row.type).toStdString();
    EXPECT_EQ(songOrderBy(row.type), row.song) << name;
    EXPECT_EQ(albumOrderBy(row.type), row.album) << name;
    EXPECT_EQ(sortTypeToSortField(row.type), (SortOption{row.field, row.descending})) << name;
  }
}

TEST(SortTerms, SongOrderIsRandomAloneOnceAnyTypeIsRandom) {
  EXPECT_EQ(songOrderByAll({SortType::nameAsc, SortType::random}), "random()");
  EXPECT_EQ(songOrderByAll({SortType::nameAsc, SortType::addTimeDesc}), "title_alpha ASC, create_time DESC");
  EXPECT_EQ(albumOrderByAll({SortType::nameAsc, SortType::random}), "title_alpha ASC, random()");
  EXPECT_EQ(songOrderByAll({}), "");
}

}  // namespace
}  // namespace lirafon
