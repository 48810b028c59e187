#include <gtest/gtest.h>

#include "library/list_filter.h"

namespace lirafon {
namespace {

ListFilter filterOf(FilterType type, QVariant value = {}) {
  return ListFilter{type, std::move(value)};
}

const QVariant kNineties = QVariant::fromValue(YearRange{1990, 1999});

struct WhereRow {
  ListFilter filter;
  const char* songClause;  // empty: no clause
  QVariantList songArguments;
  const char* albumClause;
  QVariantList albumArguments;
};

TEST(ListFilterWhere, EachFilterKindGivesItsClauseAndArguments) {
  const std::vector<WhereRow> rows = {
      {filterOf(FilterType::keyword, "Love"),
       "(lower(a.title) like ? OR lower(a.album) like ? OR lower(a.artist) like ? OR lower(a.album_artist) like ?)",
       {"%love%", "%love%", "%love%", "%love%"},
       "(lower(title) like ? OR lower(artist) like ? OR lower(album_artist) like ?)",
       {"%love%", "%love%", "%love%"}},
      {filterOf(FilterType::stars, 4), "a.rating = ?", {4.0}, "rating = ?", {4.0}},
      {filterOf(FilterType::favorite), "a.starred is not null", {}, "starred is not null", {}},
      {filterOf(FilterType::artist, "ar1"),
       "(a.artist_id like ? ESCAPE '\\' OR a.album_artist_id like ? ESCAPE '\\')", {"%/ar1/%", "%/ar1/%"},
       "(artist_id like ? ESCAPE '\\' OR album_artist_id like ? ESCAPE '\\')", {"%/ar1/%", "%/ar1/%"}},
      {filterOf(FilterType::album, "al1"), "a.album_id = ?", {"al1"}, "", {}},
      {filterOf(FilterType::fileType, "FLAC"), "a.suffix = ?", {"flac"}, "", {}},
      {filterOf(FilterType::multipleVersions), "a.title like ?", {"%(%)"}, "", {}},
      {filterOf(FilterType::decade, kNineties), "year >= ? AND year <= ?", {1990, 1999},
       "year >= ? AND year <= ?", {1990, 1999}},
      {filterOf(FilterType::decade, 1990), "", {}, "", {}},
      {filterOf(FilterType::maxDuration, 300), "a.duration <= ?", {300}, "", {}},
      {filterOf(FilterType::albumType, QVariant::fromValue(AlbumType::track)), "", {}, "song_count = 1", {}},
      {filterOf(FilterType::albumType, QVariant::fromValue(AlbumType::live)), "", {},
       "(title like ? OR title like ?)", {"%(live)%", "%（live）%"}},
      {filterOf(FilterType::albumType, QVariant::fromValue(AlbumType::compilation)), "", {},
       "song_count >= 100", {}},
      {filterOf(FilterType::folder, "/m"), "", {}, "", {}},
      {filterOf(FilterType::artistName, "A"), "", {}, "", {}},
      {filterOf(FilterType::albumName, "B"), "", {}, "", {}},
  };
  for (const WhereRow& row : rows) {
    const std::string name = enumName(row.filter.type).toStdString();
    const auto song = songWhere({row.filter}, MusicServerType::subsonic);
    const auto album = albumWhere({row.filter}, MusicServerType::subsonic);
    ASSERT_EQ(song.has_value(), *row.songClause != '\0') << name;
    ASSERT_EQ(album.has_value(), *row.albumClause != '\0') << name;
    if (song) {
      EXPECT_EQ(song->first, row.songClause) << name;
      EXPECT_EQ(song->second, row.songArguments) << name;
    }
    if (album) {
      EXPECT_EQ(album->first, row.albumClause) << name;
      EXPECT_EQ(album->second, row.albumArguments) << name;
    }
  }
}

TEST(ListFilterWhere, SkippedFiltersLeaveNoDanglingJoiner) {
  const auto where = songWhere({filterOf(FilterType::keyword, "Love"), filterOf(FilterType::folder, "/m"),
                                filterOf(FilterType::favorite)},
                               MusicServerType::subsonic);
  ASSERT_TRUE(where);
  EXPECT_TRUE(where->first.endsWith(") AND a.starred is not null"));
  EXPECT_EQ(where->second.size(), 4);
  EXPECT_FALSE(songWhere({filterOf(FilterType::folder, "/m")}, MusicServerType::subsonic));
  EXPECT_FALSE(songWhere({}, MusicServerType::subsonic));
}

TEST(ListFilterWhere, StarsFollowTheServersRatingScale) {
  for (auto [type, argument] : {std::pair{MusicServerType::jellyfin, 8.0}, {MusicServerType::emby, 8.0},
                                {MusicServerType::plex, 8.0}, {MusicServerType::subsonic, 4.0},
                                {MusicServerType::navidrome, 4.0}, {MusicServerType::audioStation, 4.0}}) {
    const QList<ListFilter> stars = {filterOf(FilterType::stars, 4)};
    EXPECT_EQ(songWhere(stars, type)->second, QVariantList{argument}) << enumName(type).toStdString();
    EXPECT_EQ(albumWhere(stars, type)->second, QVariantList{argument}) << enumName(type).toStdString();
  }
}

TEST(ListFilterWhere, LikeWildcardsInIdsAreEscaped) {
  EXPECT_EQ(framedItemPattern("a%b_c\\d"), "%/a\\%b\\_c\\\\d/%");
}

SongEntity songWith(const QString& title, qint64 rating = 0, std::optional<qint64> year = {},
                    std::optional<QString> suffix = {}) {
  SongEntity song;
  song.id = title;
  song.title = title;
  song.album = "Album";
  song.artists = {"First", "Second"};
  song.rating = rating;
  song.year = year;
  song.suffix = suffix;
  return song;
}

QStringList titlesOf(const QList<SongEntity>& songs) {
  QStringList titles;
  for (const SongEntity& song : songs) titles << song.title;
  return titles;
}

TEST(FilterSongs, KeepsTheSongsThatPassEveryFilter) {
  SongEntity starred = songWith("Starred");
  starred.starred = QDateTime::currentDateTime();
  const QList<SongEntity> songs = {songWith("Love Me (Live)", 7, 1995, "flac"), songWith("Plain", 4, {}, "mp3"),
                                   songWith("Wide（版本）", 0, 1971), starred, songWith("No suffix")};
  struct Row {
    ListFilter filter;
    MusicServerType type;
    QStringList kept;
  };
  const std::vector<Row> rows = {
      {filterOf(FilterType::keyword, "LOVE"), MusicServerType::subsonic, {"Love Me (Live)"}},
      {filterOf(FilterType::keyword, "first/second"), MusicServerType::subsonic,
       {"Love Me (Live)", "Plain", "Wide（版本）", "Starred", "No suffix"}},
      {filterOf(FilterType::favorite), MusicServerType::subsonic, {"Starred"}},
      {filterOf(FilterType::multipleVersions), MusicServerType::subsonic, {"Love Me (Live)", "Wide（版本）"}},
      {filterOf(FilterType::stars, 3), MusicServerType::jellyfin, {"Love Me (Live)"}},
      {filterOf(FilterType::stars, 4), MusicServerType::subsonic, {"Plain"}},
      {filterOf(FilterType::decade, QVariant::fromValue(YearRange{1970, 1979})), MusicServerType::subsonic,
       {"Plain", "Wide（版本）", "Starred", "No suffix"}},
      {filterOf(FilterType::decade, "1970"), MusicServerType::subsonic,
       {"Love Me (Live)", "Plain", "Wide（版本）", "Starred", "No suffix"}},
      {filterOf(FilterType::fileType, "FLAC"), MusicServerType::subsonic, {"Love Me (Live)"}},
      {filterOf(FilterType::folder, "/x"), MusicServerType::subsonic,
       {"Love Me (Live)", "Plain", "Wide（版本）", "Starred", "No suffix"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(titlesOf(filterSongs(row.type, {row.filter}, songs)), row.kept)
        << enumName(row.filter.type).toStdString();
  }
  EXPECT_EQ(titlesOf(filterSongs(MusicServerType::subsonic, {}, songs)).size(), songs.size());
  EXPECT_EQ(titlesOf(filterSongs(MusicServerType::subsonic,
                                 {filterOf(FilterType::keyword, "l"), filterOf(FilterType::fileType, "MP3")}, songs)),
            QStringList{"Plain"});
}

}  // namespace
}  // namespace lirafon
