/*
 * Checks how Audio Station JSON becomes Song, Album, Artist, Playlist and ServerFolder records.
 * Fixture answers go through the list readers and the resulting records are compared by position.
 * Hand-written items with members dropped, nulled or given the wrong type go through the
 * single-item readers, which separates the gaps that yield defaults from those that throw
 * RecordReadError. Album and artist ids are hashes of names, so the expectations compute them with
 * md5Hex.
 */
#include <functional>

#include "audio_station_service_fixture.h"

#include "core/records/record_read_error.h"
#include "core/text_format.h"
#include "servers/audiostation/audio_station_readers.h"

namespace lirafon {
namespace {

TEST(AudioStationReadersTest, SongsFromASongList) {
  // Taken before the read, because the starred time of a top-rated song is expected to be no
  // earlier than this moment.
  const QDateTime before = QDateTime::currentDateTime();
  const QList<Song> songs = songsFromAudioStation(audioStationFixtureData("song_list.json")).records;
  // Must stop the test on a wrong count, since the code below indexes songs 0 to 2.
  ASSERT_EQ(songs.size(), 3);

  const Song& full = songs[0];
  EXPECT_EQ(full.id, "music_508");
  EXPECT_EQ(full.title, "Moment's Notice");
  EXPECT_EQ(full.album, "Blue Train");
  EXPECT_EQ(full.albumId, md5Hex("Blue Train"));
  EXPECT_EQ(full.artists, QStringList{"John Coltrane"});
  EXPECT_EQ(full.artistIds, QStringList{md5Hex("John Coltrane")});
  EXPECT_EQ(full.albumArtistIds, QStringList{md5Hex("John Coltrane")});
  EXPECT_EQ(full.discNumber, 1);
  EXPECT_EQ(full.track, 2);
  EXPECT_EQ(full.year, 1957);
  EXPECT_EQ(full.size, 30642443);
  EXPECT_EQ(full.suffix, "flac");
  EXPECT_EQ(full.duration, 251);
  EXPECT_EQ(full.bitRate, 320);
  EXPECT_EQ(full.rating, 5);
  // ASSERT rather than EXPECT, because the next line dereferences the optional.
  ASSERT_TRUE(full.starred);
  EXPECT_GE(*full.starred, before);
  EXPECT_EQ(full.path, "/music/John Coltrane/Blue Train/02 Moment's Notice.flac");
  EXPECT_EQ(full.type, "file");
  EXPECT_EQ(full.trackGain, -6.5);
  EXPECT_EQ(full.trackPeak, 0.98);
  EXPECT_EQ(full.albumGain, 0.0);
  EXPECT_EQ(full.albumPeak, 1.0);
  // The create time follows the place in the list, one minute per song from local midnight on 1
  // January 1970: songs 0, 1 and 2 expect 00:00, 00:01 and 00:02.
  EXPECT_EQ(full.createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
  EXPECT_TRUE(full.titleAlpha.has_value());

  // Without container, year and rating: their defaults; an empty album artist is still one.
  const Song& sparse = songs[1];
  EXPECT_EQ(sparse.suffix, "mp3");
  EXPECT_EQ(sparse.year, 1970);
  EXPECT_EQ(sparse.rating, 0);
  EXPECT_FALSE(sparse.starred);
  EXPECT_EQ(sparse.bitRate, 128);
  EXPECT_EQ(sparse.albumArtists, QStringList{""});
  EXPECT_EQ(sparse.createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 1)));

  // Rating 4 leaves a song unstarred while rating 5 above stars it, so the star needs more than 4.
  // The year 0 here also differs from the 1970 that a missing year gives.
  const Song& cueTrack = songs[2];
  EXPECT_EQ(cueTrack.rating, 4);
  EXPECT_FALSE(cueTrack.starred);
  EXPECT_EQ(cueTrack.bitRate, 0);
  EXPECT_EQ(cueTrack.year, 0);
  EXPECT_EQ(cueTrack.createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 2)));
}

TEST(AudioStationReadersTest, ASongWithoutItsTagsOrFileDataHasNone) {
  // The complete item from which each case below takes one thing away. Its values differ from the
  // defaults (flac against mp3, 1999 against 1970, rating 5 against 0), so a default in the result
  // can only come from the change.
  const OrderedJson full = OrderedJson::parse(
      R"({"id":"music_1","title":"T","additional":{"song_tag":{"album":"A","artist":"B","year":1999},)"
      R"("song_audio":{"container":"flac","filesize":10,"bitrate":320000},"song_rating":{"rating":5}}})");
  // One way of damaging the item: change edits a copy in place, holdsEmpty judges the song read
  // from it, and name identifies the case when it fails.
  struct Case {
    const char* name;
    std::function<void(OrderedJson&)> change;
    std::function<bool(const Song&)> holdsEmpty;
  };
  // A missing album still has an id, the hash of the empty string, so albumId is not empty even
  // though the album name is.
  const auto noTags = [](const Song& s) {
    return s.album.isEmpty() && s.albumId == md5Hex("") && s.artists.isEmpty() && s.year == 1970;
  };
  const auto noFileData = [](const Song& s) { return s.suffix == "mp3" && s.size == 0 && s.bitRate == 0; };
  const auto unrated = [](const Song& s) { return s.rating == 0 && !s.starred; };
  // Removing a member and setting it to null are paired at each level, as both must read the same.
  // The album case also expects artist B to survive, so one missing tag does not discard its
  // neighbours.
  const Case cases[] = {
      {"additional", [](OrderedJson& i) { i.erase("additional"); },
       [&](const Song& s) { return noTags(s) && noFileData(s) && unrated(s); }},
      {"additional null", [](OrderedJson& i) { i["additional"] = nullptr; }, noTags},
      {"song_tag", [](OrderedJson& i) { i["additional"].erase("song_tag"); }, noTags},
      {"song_tag null", [](OrderedJson& i) { i["additional"]["song_tag"] = nullptr; }, noTags},
      {"album", [](OrderedJson& i) { i["additional"]["song_tag"].erase("album"); },
       [](const Song& s) { return s.album.isEmpty() && s.albumId == md5Hex("") && s.artists == QStringList{"B"}; }},
      {"album null", [](OrderedJson& i) { i["additional"]["song_tag"]["album"] = nullptr; },
       [](const Song& s) { return s.albumId == md5Hex(""); }},
      {"song_audio", [](OrderedJson& i) { i["additional"].erase("song_audio"); }, noFileData},
      {"song_audio null", [](OrderedJson& i) { i["additional"]["song_audio"] = nullptr; }, noFileData},
      {"song_rating", [](OrderedJson& i) { i["additional"].erase("song_rating"); }, unrated},
      {"song_rating null", [](OrderedJson& i) { i["additional"]["song_rating"] = nullptr; }, unrated},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one case's erasures from reaching the next.
    OrderedJson item = full;
    c.change(item);
    EXPECT_TRUE(c.holdsEmpty(songFromAudioStation(item, 0))) << c.name;
  }
  // Tolerance ends here: an id that is missing or empty, or a member present with the wrong type
  // (a number as album, a string as year or as the whole song_tag), must throw instead of falling
  // back to a default.
  const char* broken[] = {
      R"({"additional":{"song_tag":{"album":"A"},"song_audio":{}}})",
      R"({"id":"","additional":{"song_tag":{"album":"A"},"song_audio":{}}})",
      R"({"id":"music_1","additional":{"song_tag":{"album":7},"song_audio":{}}})",
      R"({"id":"music_1","additional":{"song_tag":{"album":"A","year":"1999"},"song_audio":{}}})",
      R"({"id":"music_1","additional":{"song_tag":"A"}})",
  };
  for (const char* item : broken) {
    EXPECT_THROW(songFromAudioStation(OrderedJson::parse(item), 0), RecordReadError) << item;
  }
  // Null counts as absent, as DSM writes some members.
  const Song nulls = songFromAudioStation(
      OrderedJson::parse(R"({"id":"m","title":null,"additional":{"song_tag":{"album":"A","artist":null},)"
                         R"("song_audio":{"container":null},"song_rating":null}})"),
      0);
  EXPECT_EQ(nulls.title, "");
  // A null artist gives no entry at all, unlike the empty album artist in the song list, which
  // gives a list holding one empty string.
  EXPECT_TRUE(nulls.artists.isEmpty());
  EXPECT_EQ(nulls.suffix, "mp3");
}

TEST(AudioStationReadersTest, AlbumsTakeIdsFromTheirNames) {
  const QList<Album> albums =
      readAnswerList<Album>(audioStationFixtureData("album_list.json"), "albums", albumFromAudioStation).records;
  ASSERT_EQ(albums.size(), 4);

  // The id is derived from the name alone, while coverArtId below keeps the name unhashed.
  EXPECT_EQ(albums[0].id, md5Hex("U87"));
  EXPECT_EQ(albums[0].title, "U87");
  EXPECT_EQ(albums[0].artists, QStringList{"陈奕迅"});
  EXPECT_EQ(albums[0].artistIds, QStringList{md5Hex("陈奕迅")});
  EXPECT_EQ(albums[0].year, 2005);
  EXPECT_EQ(albums[0].coverArtId, "U87");
  EXPECT_EQ(albums[0].rating, 0);
  // The same name gives the same id on another server.
  EXPECT_EQ(albumFromAudioStation(OrderedJson::parse(R"({"name":"U87"})")).id, albums[0].id);

  EXPECT_EQ(albums[1].artists, QStringList{"Miles Davis"});
  EXPECT_EQ(albums[1].albumArtistIds, QStringList{md5Hex("Miles Davis")});
  EXPECT_EQ(albums[2].artists, QStringList{""});
  EXPECT_EQ(albums[2].year, 1970);
  // Id and title fall back differently: the id is the hash of the text "null", while the title is
  // empty.
  EXPECT_EQ(albums[3].id, md5Hex("null"));
  EXPECT_EQ(albums[3].title, "");
  EXPECT_EQ(albums[3].year, 0);
}

TEST(AudioStationReadersTest, ArtistsAreNamedAndIndexed) {
  const QList<Artist> artists =
      readAnswerList<Artist>(audioStationFixtureData("artist_list.json"), "artists", artistFromAudioStation).records;
  ASSERT_EQ(artists.size(), 6);
  struct Expected {
    QString id;
    QString name;
    QString index;
  };
  // The id hashes the name as received, even where "[Unknown]" is shown, so two spaces, an empty
  // name and "null" stay three different artists. The index is an upper-case letter, as in "abba"
  // under A, or "#" for a leading digit or an unknown name.
  const Expected expected[] = {
      {md5Hex("周杰伦"), "周杰伦", "Z"},     {md5Hex("  "), "[Unknown]", "#"}, {md5Hex("9 Lives"), "9 Lives", "#"},
      {md5Hex("abba"), "abba", "A"},          {md5Hex(""), "[Unknown]", "#"},   {md5Hex("null"), "[Unknown]", "#"},
  };
  // The bound relies on the size assertion above and on expected having six rows.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(artists[i].id, expected[i].id) << i;
    EXPECT_EQ(artists[i].name, expected[i].name) << i;
    EXPECT_EQ(artists[i].indexType, expected[i].index) << i;
    EXPECT_EQ(artists[i].albumCount, 0) << i;
  }
}

TEST(AudioStationReadersTest, PlaylistsAreTheUsersAndPublic) {
  // The list reader hands over only the item, so the lambda adds the user name that becomes the
  // owner.
  const QList<Playlist> playlists = readAnswerList<Playlist>(
      audioStationFixtureData("playlist_list.json"), "playlists",
      [](const OrderedJson& item) { return playlistFromAudioStation(item, "alice"); }).records;
  ASSERT_EQ(playlists.size(), 3);

  EXPECT_EQ(playlists[0].name, "共享歌曲");
  EXPECT_EQ(playlists[0].id, "playlist_personal_normal/__SYNO_AUDIO_SHARED_SONGS__");
  EXPECT_EQ(playlists[1].id, "playlist_personal_normal/0505添加播放列表");
  EXPECT_EQ(playlists[1].name, "添加播放列表");
  for (const Playlist& playlist : playlists) {
    EXPECT_TRUE(playlist.isPublic);
    EXPECT_EQ(playlist.owner, "alice");
    EXPECT_EQ(playlist.songCount, 0);
  }
  // Both id and name are required here, whereas a folder without a title is still read.
  EXPECT_THROW(playlistFromAudioStation(OrderedJson::parse(R"({"id":"p"})"), "alice"), RecordReadError);
  EXPECT_THROW(playlistFromAudioStation(OrderedJson::parse(R"({"name":"p"})"), "alice"), RecordReadError);
}

TEST(AudioStationReadersTest, FoldersMarkTheHomeAtTheTopLevelOnly) {
  const OrderedJson personal = audioStationFixtureData("folder_list.json")["items"][0];

  // The flag says whether the folder is at the top level. Only then does a personal folder gain "
  // (home)"; the same item read with false is plain "music".
  EXPECT_EQ(folderFromAudioStation(personal, true), (ServerFolder{"dir_12", "music (home)", "/homes/alice/music"}));
  EXPECT_EQ(folderFromAudioStation(personal, false).name, "music");
  // A missing title becomes the text "null" and does not throw.
  EXPECT_EQ(folderFromAudioStation(OrderedJson::parse(R"({"id":"d","path":"/p","is_personal":false})"), true).name,
            "null");
  EXPECT_EQ(folderFromAudioStation(OrderedJson::parse(R"({"id":"d","path":"/p","title":"t"})"), true).name, "t")
      << "a folder that does not say it is personal is not";
  // The id must be text, the path must be present, and is_personal, although it may be left out,
  // must be a boolean when given.
  for (const char* broken : {R"({"id":1,"path":"/p","is_personal":false})", R"({"id":"d","is_personal":false})",
                             R"({"id":"d","path":"/p","is_personal":"no"})"}) {
    EXPECT_THROW(folderFromAudioStation(OrderedJson::parse(broken), true), RecordReadError) << broken;
  }
}

}  // namespace
}  // namespace lirafon
