#include <gtest/gtest.h>

#include <algorithm>

#include "core/records/album_entity.h"
#include "core/records/artist_entity.h"
#include "core/records/folder_entity.h"
#include "core/records/page_colors.h"
#include "core/records/playlist_entity.h"
#include "core/records/playlist_song_relation.h"
#include "core/records/record_read_error.h"
#include "test_printers.h"

namespace lirafon {
namespace {

AlbumEntity sampleAlbum() {
  Album album;
  album.id = "al1";
  album.title = "月光 2";
  album.artists = {"小河"};
  album.year = 2005;
  album.coverArtId = "c";
  album.rating = 4.5;
  album.duration = 3600;
  album.createdTime = QDateTime(QDate(2023, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
  album.artistIds = {"ar1"};
  album.songCount = 12;
  album.computeSortKeys();
  return AlbumEntity::fromAlbum(album, "sync");
}

TEST(AlbumRowTest, RoundTripRecomputesKeys) {
  const AlbumEntity album = sampleAlbum();
  const RowMap row = album.toMap();
  EXPECT_EQ(row.size(), 18);
  EXPECT_EQ(row["title_alpha"], "yg 2");
  EXPECT_EQ(row["artist"], "/小河/");
  EXPECT_FALSE(row["album_artist"].isValid());
  EXPECT_FALSE(row["album_artist_id"].isValid());
  RowMap stale = row;
  stale["title_alpha"] = "stale";
  const AlbumEntity read = albumEntityFromRow(stale);
  EXPECT_EQ(read.toMap(), row);
  EXPECT_TRUE(read.albumArtists.isEmpty());
  EXPECT_TRUE(read.albumArtistIds.isEmpty());
  EXPECT_EQ(read.titleAlpha, "yg 2");
  EXPECT_EQ(read.artistAlpha, "xh");
  EXPECT_EQ(read.syncId, "sync");
  EXPECT_EQ(read.artistText(), "小河");
  EXPECT_FALSE(read.albumArtistText());
}

TEST(AlbumRowTest, DefaultsForNullAndUnparsableColumns) {
  RowMap row = sampleAlbum().toMap();
  row["create_time"] = "";
  row["rating"] = QVariant();
  row["artist"] = QVariant();
  const QDateTime before = QDateTime::currentDateTime();
  const AlbumEntity read = AlbumEntity::fromMap(row);
  EXPECT_GE(read.createdTime, before);
  EXPECT_LE(read.createdTime, QDateTime::currentDateTime());
  EXPECT_EQ(read.rating, 0.0);
  EXPECT_TRUE(read.artists.isEmpty());
  for (const char* required : {"title", "year", "cover_art_id", "duration", "song_count"}) {
    RowMap missing = sampleAlbum().toMap();
    missing.remove(required);
    EXPECT_THROW(AlbumEntity::fromMap(missing), RecordReadError) << required;
  }
}

ArtistEntity sampleArtist() {
  Artist artist;
  artist.id = "ar1";
  artist.name = "Echo";
  artist.albumCount = 2;
  artist.size = 1024.0;
  artist.indexType = "E";
  artist.starred = QDateTime(QDate(2022, 2, 2), QTime(2, 2, 2), Qt::LocalTime);
  return ArtistEntity::fromArtist(artist, "sync");
}

TEST(ArtistRowTest, RoundTripAndTypeFailures) {
  const ArtistEntity artist = sampleArtist();
  const RowMap row = artist.toMap();
  EXPECT_EQ(row.size(), 13);
  const ArtistEntity read = artistEntityFromRow(row);
  EXPECT_EQ(read.toMap(), row);
  EXPECT_FALSE(read.similarArtists);
  EXPECT_EQ(read.size, 1024.0);
  RowMap bad = row;
  bad["album_count"] = "2";
  EXPECT_THROW(ArtistEntity::fromMap(bad), RecordReadError);
  bad = row;
  bad.remove("index_type");
  EXPECT_THROW(ArtistEntity::fromMap(bad), RecordReadError);
}

TEST(ArtistRowTest, TextMapForPageRoutes) {
  const TextMap map = sampleArtist().toStringMap();
  ASSERT_EQ(map.size(), 12);
  EXPECT_EQ(map.first().first, "_id");
  EXPECT_EQ(map.last().first, "starred");
  EXPECT_EQ(textMapValue(map, "biography"), "");
  EXPECT_EQ(textMapValue(map, "artist_image_url"), "");
  EXPECT_EQ(textMapValue(map, "play_date"), "");
  EXPECT_EQ(textMapValue(map, "starred"), "2022-02-02T02:02:02.000");
  EXPECT_EQ(textMapValue(map, "size"), "1024.0");
  EXPECT_EQ(textMapValue(map, "album_count"), "2");
  EXPECT_FALSE(textMapValue(map, "song_count"));
  EXPECT_TRUE(std::none_of(map.begin(), map.end(), [](const auto& e) { return e.first == "sync_id"; }));
}

TEST(ArtistJsonTest, MembersInOrderWithNulls) {
  const nlohmann::ordered_json json = sampleArtist().toJson();
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "biography", "albumCount", "songCount",
                                            "playCount", "rating", "size", "artistImageUrl",
                                            "indexType", "playDate", "starred"}));
  EXPECT_TRUE(json["playDate"].is_null());
  EXPECT_EQ(json["starred"], "2022-02-02T02:02:02.000");
  EXPECT_EQ(json["size"].dump(), "1024.0");
}

TEST(ArtistRowTest, CompareByIndexTypeUsesCodeUnits) {
  QList<ArtistEntity> artists(3);
  artists[0].indexType = "b";
  artists[1].indexType = "#";
  artists[2].indexType = "B";
  std::sort(artists.begin(), artists.end(), compareByIndexType);
  EXPECT_EQ(artists[0].indexType, "#");
  EXPECT_EQ(artists[1].indexType, "B");
  EXPECT_EQ(artists[2].indexType, "b");
}

RowMap playlistRow() {
  Playlist playlist;
  playlist.id = "p1";
  playlist.name = "Mix";
  playlist.songCount = 3;
  playlist.duration = 600;
  playlist.isPublic = true;
  playlist.owner = "me";
  playlist.createTime = QDateTime(QDate(2021, 1, 1), QTime(1, 0), Qt::LocalTime);
  playlist.updateTime = QDateTime(QDate(2021, 1, 2), QTime(1, 0), Qt::LocalTime);
  return playlistEntityFromPlaylist(playlist).toMap();
}

TEST(PlaylistRowTest, RoundTripAndPublicFlag) {
  const RowMap row = playlistRow();
  EXPECT_EQ(row["public"], 1);
  EXPECT_TRUE(row.contains("songCount"));
  EXPECT_EQ(playlistEntityFromRow(row).toMap(), row);
  EXPECT_TRUE(playlistEntityFromRow(row).songs.isEmpty());
  for (const QVariant& notPublic : {QVariant(0), QVariant(), QVariant("1")}) {
    RowMap other = row;
    other["public"] = notPublic;
    EXPECT_FALSE(PlaylistEntity::fromMap(other).isPublic);
  }
}

TEST(PlaylistRowTest, NullOwnerAndBadDates) {
  RowMap row = playlistRow();
  row["owner"] = QVariant();
  row["name"] = QVariant();
  row["create_time"] = "bad";
  row["update_time"] = QVariant();
  const PlaylistEntity read = PlaylistEntity::fromMap(row);
  EXPECT_EQ(read.owner, "");
  EXPECT_EQ(read.name, "");
  EXPECT_EQ(read.createTime, read.updateTime);
  row["songCount"] = QVariant();
  EXPECT_THROW(PlaylistEntity::fromMap(row), RecordReadError);
}

TEST(FolderRowTest, RoundTripAndRequiredColumns) {
  FolderEntity folder{"f1", "Rock", "rock", "/music/Rock", std::nullopt, std::nullopt, std::nullopt};
  const RowMap row = folder.toMap();
  EXPECT_EQ(row.size(), 5);
  EXPECT_FALSE(row["parent_id"].isValid());
  EXPECT_EQ(folderEntityFromRow(row).toMap(), row);
  RowMap bad = row;
  bad["folder_path"] = QVariant();
  EXPECT_THROW(FolderEntity::fromMap(bad), RecordReadError);
}

TEST(PlaylistSongRelationTest, EveryColumnIsRequired) {
  const PlaylistSongRelation relation{"p1", "Mix", "s1", "Song", 4, "r4"};
  const RowMap row = relation.toMap();
  const PlaylistSongRelation read = playlistSongRelationFromRow(row);
  EXPECT_EQ(read.listIndex, 4);
  EXPECT_EQ(read.removeId, "r4");
  EXPECT_EQ(removeIdFromRow(row), "r4");
  RowMap bad = row;
  bad["remove_id"] = QVariant();
  EXPECT_THROW(PlaylistSongRelation::fromMap(bad), RecordReadError);
  EXPECT_THROW(removeIdFromRow(bad), RecordReadError);
  bad = row;
  bad["list_index"] = "4";
  EXPECT_THROW(PlaylistSongRelation::fromMap(bad), RecordReadError);
}

TEST(PageColorsTest, ColoursAsUnsignedDecimals) {
  const TextMap map = PageColors{true, std::nullopt, 0xFF000000u, 0x80FF0000u}.toMap();
  EXPECT_EQ(map[0], (QPair<QString, std::optional<QString>>{"isDark", "true"}));
  EXPECT_FALSE(textMapValue(map, "backgroundColor"));
  EXPECT_EQ(textMapValue(map, "titleColor"), "4278190080");
  EXPECT_EQ(textMapValue(map, "primaryColor"), "2164195328");
}

}  // namespace
}  // namespace lirafon
