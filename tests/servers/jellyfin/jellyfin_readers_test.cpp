#include <gtest/gtest.h>

#include <functional>

#include "core/records/record_read_error.h"
#include "media_browser_fixture.h"
#include "servers/jellyfin/jellyfin_readers.h"

namespace lirafon {
namespace {

QDateTime utc(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

// The song fixture with `member` changed (null removes it).
OrderedJson songWith(const std::string& member, const OrderedJson& value) {
  OrderedJson item = jellyfinFixture("song.json");
  if (value.is_null()) {
    item.erase(member);
  } else {
    item[member] = value;
  }
  return item;
}

TEST(JellyfinReadersTest, ASongItemBecomesASong) {
  const QDateTime before = QDateTime::currentDateTime();
  const Song song = songFromJellyfin(jellyfinFixture("song.json"));

  EXPECT_EQ(song.id, "8a1f3c5e7b9d4f2a8c6e4b2d0f1a3c5e");
  EXPECT_EQ(song.title, "月光下的凤尾竹");
  EXPECT_EQ(song.album, "风含情水含笑");
  EXPECT_EQ(song.artists, (QStringList{"杨钰莹", "Guest Band"}));
  // An entry without "Id" keeps its place in the parallel list.
  EXPECT_EQ(song.artistIds, (QStringList{"1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e", "null"}));
  EXPECT_EQ(song.albumArtists, QStringList{"杨钰莹"});
  EXPECT_EQ(song.discNumber, 2);
  EXPECT_EQ(song.track, 7);
  EXPECT_EQ(song.year, 1998);
  EXPECT_EQ(song.coverArtId, "4f3e2d1c0b9a8f7e6d5c4b3a2f1e0d9c");
  EXPECT_EQ(song.size, 29884416);
  EXPECT_EQ(song.contentType, "Audio");
  EXPECT_EQ(song.type, "Audio");
  EXPECT_EQ(song.suffix, "flac");
  ASSERT_TRUE(song.starred);
  EXPECT_GE(*song.starred, before);
  // 2,450,000,001 ticks and 975,001 bit/s: both round up.
  EXPECT_EQ(song.duration, 246);
  EXPECT_EQ(song.bitRate, 976);
  EXPECT_EQ(song.path, "/music/杨钰莹/风含情水含笑/07 月光下的凤尾竹.flac");
  EXPECT_EQ(song.playCount, 4);
  EXPECT_EQ(song.createTime, utc("2023-11-05T14:32:10.123Z").toLocalTime());
  EXPECT_EQ(song.createTime->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(song.lastPlayTime, utc("2024-03-02T21:05:44.500Z").toLocalTime());
  EXPECT_EQ(song.albumId, "9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b");
  // The first stream titled exactly "Lyrics"; "lyrics" is not it.
  EXPECT_EQ(song.lyric, "[00:01.00] 月光");
  EXPECT_EQ(song.removeId, "c3d5e7f9a1b34c6d8e0f2a4b6c8d0e1f");
  EXPECT_EQ(song.mediaSourceId, "5d4c3b2a1f0e9d8c7b6a5f4e3d2c1b0a");
  EXPECT_EQ(song.rating, 0);
  EXPECT_EQ(song.titleAlpha, "ygxdfwz");
}

TEST(JellyfinReadersTest, EmbyAndJellyfinReadTheSameSongButForItsCover) {
  const OrderedJson item = jellyfinFixture("song.json");
  Song jellyfin = songFromJellyfin(item);
  Song emby = songFromJellyfin(item, true);

  EXPECT_EQ(emby.coverArtId, "8a1f3c5e7b9d4f2a8c6e4b2d0f1a3c5e");
  emby.coverArtId = jellyfin.coverArtId;
  // Favourites are stamped with the time they were read.
  emby.starred = jellyfin.starred;
  EXPECT_EQ(emby.toString(), jellyfin.toString());
}

TEST(JellyfinReadersTest, TicksAndBitRatesRoundUp) {
  struct Case {
    std::optional<qint64> ticks;
    std::optional<qint64> bitrate;
    qint64 seconds;
    qint64 kilobits;
  };
  for (const Case& c : {Case{30'000'000, 320'000, 3, 320}, Case{30'000'001, 320'001, 4, 321}, Case{1, 1, 1, 1},
                        Case{std::nullopt, std::nullopt, 0, 0}}) {
    OrderedJson item = songWith("RunTimeTicks", c.ticks ? OrderedJson(*c.ticks) : OrderedJson());
    if (c.bitrate) {
      item["MediaSources"][0]["Bitrate"] = *c.bitrate;
    } else {
      item["MediaSources"][0].erase("Bitrate");
    }
    const Song song = songFromJellyfin(item);
    EXPECT_EQ(song.duration, c.seconds) << c.ticks.value_or(-1);
    EXPECT_EQ(song.bitRate, c.kilobits) << c.bitrate.value_or(-1);
  }
  EXPECT_EQ(secondsOfTicks(10'000'000), 1);
  EXPECT_EQ(secondsOfTicks(10'000'001), 2);
}

TEST(JellyfinReadersTest, APlayedSongCountsOnceWithoutACountedPlay) {
  struct Case {
    OrderedJson userData;
    qint64 playCount;
  };
  for (const Case& c : {Case{{{"PlayCount", 0}, {"Played", true}}, 1}, Case{{{"PlayCount", 5}, {"Played", false}}, 5},
                        Case{{{"Played", true}}, 1}, Case{{{"PlayCount", 0}, {"Played", false}}, 0},
                        Case{{{"PlayCount", 2}}, 2}}) {
    EXPECT_EQ(songFromJellyfin(songWith("UserData", c.userData)).playCount, c.playCount) << c.userData.dump();
  }
  // Without "Played", a song was not played.
  EXPECT_EQ(songFromJellyfin(songWith("UserData", {{"PlayCount", 0}})).playCount, 0);
  EXPECT_EQ(songFromJellyfin(songWith("UserData", {{"IsFavorite", true}})).playCount, 0);
}

// Each member, left out and sent as null, reads as what an empty one means.
template <typename Record, typename Read>
void expectEmptyWhenLeftOutOrNull(const OrderedJson& full, Read read,
                                  const QList<std::pair<const char*, std::function<bool(const Record&)>>>& checks) {
  for (const auto& [member, holdsEmpty] : checks) {
    ASSERT_TRUE(full.contains(member)) << member;
    OrderedJson leftOut = full;
    leftOut.erase(member);
    OrderedJson null = full;
    null[member] = nullptr;
    EXPECT_TRUE(holdsEmpty(read(leftOut))) << member << " left out";
    EXPECT_TRUE(holdsEmpty(read(null))) << member << " null";
  }
}

TEST(JellyfinReadersTest, MembersARequestDidNotAskForReadAsEmpty) {
  const QDateTime before = QDateTime::currentDateTime();
  const OrderedJson song = jellyfinFixture("song.json");
  expectEmptyWhenLeftOutOrNull<Song>(
      song, [](const OrderedJson& item) { return songFromJellyfin(item); },
      {{"UserData", [](const Song& s) { return !s.starred && s.playCount == 0 && !s.lastPlayTime; }},
       {"DateCreated", [](const Song& s) { return !s.createTime; }},
       {"AlbumArtists", [](const Song& s) { return s.albumArtists.isEmpty() && s.albumArtistIds.isEmpty(); }},
       // The item's own container stands in for the file's: the fixture has both.
       {"MediaSources", [](const Song& s) {
          return s.suffix == "flac" && s.size == 0 && s.bitRate == 0 && !s.path && !s.mediaSourceId && !s.lyric;
        }},
       {"RunTimeTicks", [](const Song& s) { return s.duration == 0; }}});
  for (const char* member : {"IsFavorite", "PlayCount", "Played", "LastPlayedDate"}) {
    OrderedJson without = song;
    without["UserData"].erase(member);
    EXPECT_NO_THROW(songFromJellyfin(without)) << member;
    without["UserData"][member] = nullptr;
    EXPECT_NO_THROW(songFromJellyfin(without)) << member;
  }

  OrderedJson album = jellyfinFixture("album.json");
  album["UserData"]["IsFavorite"] = true;
  expectEmptyWhenLeftOutOrNull<Album>(
      album, albumFromJellyfin,
      {{"UserData", [](const Album& a) { return !a.starred; }},
       {"ChildCount", [](const Album& a) { return a.songCount == 0; }},
       {"DateCreated", [before](const Album& a) { return a.createdTime >= before; }},
       {"ProductionYear", [](const Album& a) { return a.year == 1970; }}});
  album["UserData"].erase("IsFavorite");
  EXPECT_FALSE(albumFromEmby(album).starred);

  expectEmptyWhenLeftOutOrNull<Artist>(jellyfinFixture("artist.json"), artistFromJellyfin,
                                       {{"UserData", [](const Artist& a) { return !a.starred; }},
                                        {"AlbumCount", [](const Artist& a) { return a.albumCount == 0; }},
                                        {"SongCount", [](const Artist& a) { return a.songCount == 0; }},
                                        {"Overview", [](const Artist& a) { return !a.biography; }}});

  expectEmptyWhenLeftOutOrNull<Playlist>(
      jellyfinFixture("playlist.json"), [](const OrderedJson& item) { return playlistFromJellyfin(item, "alice"); },
      {{"ChildCount", [](const Playlist& p) { return p.songCount == 0; }},
       {"RunTimeTicks", [](const Playlist& p) { return p.duration == 0; }},
       {"DateLastSaved", [before](const Playlist& p) { return p.updateTime >= before; }}});
}

TEST(JellyfinReadersTest, ASongWithoutMediaSourcesTakesItsMediaFromTheItem) {
  OrderedJson item = jellyfinFixture("song.json");
  item.erase("MediaSources");
  item["Container"] = "mp3";
  item["Size"] = 4812033;
  item["Bitrate"] = 320001;
  item["Path"] = "/music/a.mp3";
  const Song song = songFromJellyfin(item);
  EXPECT_EQ(song.suffix, "mp3");
  EXPECT_EQ(song.size, 4812033);
  EXPECT_EQ(song.bitRate, 321);
  EXPECT_EQ(song.path, "/music/a.mp3");
  EXPECT_FALSE(song.mediaSourceId);
  EXPECT_FALSE(song.lyric);
}

TEST(JellyfinReadersTest, MissingMembersTakeTheirDefaults) {
  OrderedJson item = jellyfinFixture("song.json");
  for (const char* member : {"ParentIndexNumber", "IndexNumber", "ProductionYear", "DateCreated", "ArtistItems",
                             "AlbumPrimaryImageTag", "PlaylistItemId", "Album", "AlbumId"}) {
    item.erase(member);
  }
  item["MediaSources"] = OrderedJson::array();
  item["UserData"] = {{"PlayCount", 0}, {"Played", false}};

  const Song song = songFromJellyfin(item);

  EXPECT_EQ(song.discNumber, 1);
  EXPECT_EQ(song.track, 1);
  EXPECT_EQ(song.year, 1970);
  EXPECT_FALSE(song.createTime);
  EXPECT_TRUE(song.artists.isEmpty());
  EXPECT_TRUE(song.artistIds.isEmpty());
  EXPECT_FALSE(song.coverArtId);
  EXPECT_FALSE(song.removeId);
  EXPECT_EQ(song.album, "");
  EXPECT_EQ(song.albumId, "");
  EXPECT_FALSE(song.starred);
  // Nothing drawn from an empty media source list.
  EXPECT_EQ(song.size, 0);
  EXPECT_EQ(song.suffix, "");
  EXPECT_FALSE(song.path);
  EXPECT_FALSE(song.mediaSourceId);
  EXPECT_FALSE(song.lyric);
}

TEST(JellyfinReadersTest, ItemsWithoutWhatTheyMustCarryFailTheRead) {
  OrderedJson artist = jellyfinFixture("artist.json");
  artist.erase("Name");
  OrderedJson playlist = jellyfinFixture("playlist.json");
  playlist.erase("Name");

  EXPECT_THROW(songFromJellyfin(songWith("Id", nullptr)), RecordReadError);
  EXPECT_THROW(songFromJellyfin(songWith("Id", "")), RecordReadError);
  EXPECT_THROW(songFromJellyfin(songWith("Name", 17)), RecordReadError);
  EXPECT_THROW(songFromJellyfin(songWith("MediaSources", OrderedJson::object())), RecordReadError);
  for (const char* kind : {"album.json", "artist.json", "playlist.json"}) {
    OrderedJson item = jellyfinFixture(kind);
    item.erase("Id");
    EXPECT_THROW(albumFromJellyfin(item), RecordReadError) << kind;
    EXPECT_THROW(artistFromJellyfin(item), RecordReadError) << kind;
    EXPECT_THROW(playlistFromJellyfin(item, "alice"), RecordReadError) << kind;
  }
  EXPECT_THROW(artistFromJellyfin(artist), RecordReadError);
  EXPECT_THROW(playlistFromJellyfin(playlist, "alice"), RecordReadError);
  EXPECT_THROW(itemsOf(OrderedJson{{"TotalRecordCount", 3}}), RecordReadError);
}

TEST(JellyfinReadersTest, AlbumsTakeTheirCoverByKind) {
  const OrderedJson item = jellyfinFixture("album.json");
  OrderedJson withoutImageItem = item;
  withoutImageItem.erase("PrimaryImageItemId");

  const Album jellyfin = albumFromJellyfin(item);

  EXPECT_EQ(jellyfin.coverArtId, "9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b");
  EXPECT_EQ(albumFromEmby(item).coverArtId, "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
  EXPECT_EQ(albumFromEmby(withoutImageItem).coverArtId, "9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b");
  EXPECT_EQ(jellyfin.title, "风含情水含笑");
  EXPECT_EQ(jellyfin.artists, QStringList{"杨钰莹"});
  EXPECT_EQ(jellyfin.albumArtistIds, QStringList{"1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e"});
  EXPECT_EQ(jellyfin.year, 1998);
  EXPECT_EQ(jellyfin.duration, 2600);
  EXPECT_EQ(jellyfin.songCount, 10);
  EXPECT_FALSE(jellyfin.starred);
  EXPECT_EQ(jellyfin.createdTime, utc("2023-11-05T14:32:09Z").toLocalTime());
  EXPECT_EQ(jellyfin.titleAlpha, "fhqshx");
}

TEST(JellyfinReadersTest, AnAlbumWithoutDatesOrYearGetsTheReadTimeAnd1970) {
  OrderedJson item = jellyfinFixture("album.json");
  item.erase("DateCreated");
  item.erase("ProductionYear");
  item["UserData"]["IsFavorite"] = true;
  const QDateTime before = QDateTime::currentDateTime();

  const Album album = albumFromJellyfin(item);

  EXPECT_EQ(album.year, 1970);
  EXPECT_GE(album.createdTime, before);
  ASSERT_TRUE(album.starred);
  EXPECT_GE(*album.starred, before);
}

TEST(JellyfinReadersTest, ArtistsReadTheirCountsBiographyAndIndexLetter) {
  const Artist artist = artistFromJellyfin(jellyfinFixture("artist.json"));

  EXPECT_EQ(artist.id, "2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f");
  EXPECT_EQ(artist.name, "山口百恵");
  EXPECT_EQ(artist.biography, "Japanese singer, active 1973-1980.");
  EXPECT_EQ(artist.albumCount, 3);
  EXPECT_EQ(artist.songCount, 41);
  EXPECT_EQ(artist.playCount, 0);
  EXPECT_TRUE(artist.starred);
  EXPECT_EQ(artist.indexType, "S");
  for (const auto& [name, letter] : {std::pair{"alpha", "A"}, {"1984", "#"}, {"", "#"}}) {
    EXPECT_EQ(artistFromJellyfin(OrderedJson{{"Id", "a"}, {"Name", name}}).indexType, letter) << name;
  }
  EXPECT_FALSE(artistFromJellyfin(OrderedJson{{"Id", "a"}, {"Name", "x"}}).starred);
}

TEST(JellyfinReadersTest, APlaylistItemBecomesAPlaylistOfItsOwner) {
  const Playlist playlist = playlistFromJellyfin(jellyfinFixture("playlist.json"), "alice");

  EXPECT_EQ(playlist.id, "7d6c5b4a3f2e1d0c9b8a7f6e5d4c3b2a");
  EXPECT_EQ(playlist.name, "Night drive");
  EXPECT_EQ(playlist.songCount, 12);
  EXPECT_EQ(playlist.duration, 2940);
  EXPECT_FALSE(playlist.isPublic);
  EXPECT_EQ(playlist.owner, "alice");
  EXPECT_EQ(playlist.createTime, utc("2024-02-01T08:00:00Z").toLocalTime());
  EXPECT_EQ(playlist.updateTime, utc("2024-02-03T09:30:00Z").toLocalTime());
}

TEST(JellyfinReadersTest, EmbyFolderEntriesAreSongsFoldersOrNothing) {
  const auto song = folderItemFromEmby(jellyfinFixture("song.json"));
  const auto folder = folderItemFromEmby(OrderedJson{{"Id", "f1"}, {"Name", "Live"}, {"IsFolder", true}, {"Type", "Folder"}});
  const auto other = folderItemFromEmby(OrderedJson{{"Id", "v1"}, {"Name", "Clip"}, {"IsFolder", false}, {"Type", "Video"}});

  ASSERT_TRUE(song && std::holds_alternative<Song>(*song));
  EXPECT_EQ(std::get<Song>(*song).coverArtId, "8a1f3c5e7b9d4f2a8c6e4b2d0f1a3c5e");
  ASSERT_TRUE(folder && std::holds_alternative<ServerFolder>(*folder));
  EXPECT_EQ(std::get<ServerFolder>(*folder), (ServerFolder{"f1", "Live", "Live"}));
  EXPECT_FALSE(other);
  EXPECT_FALSE(folderItemFromEmby(OrderedJson{{"Id", "x"}, {"Name", "No flag"}, {"Type", "Folder"}}))
      << "an entry that does not say it is a folder";
  EXPECT_THROW(folderItemFromEmby(OrderedJson{{"Name", "No id"}, {"IsFolder", true}}), RecordReadError);
}

}  // namespace
}  // namespace lirafon
