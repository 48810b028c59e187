#include <functional>

#include "audio_station_service_fixture.h"

#include "core/text_format.h"

namespace lirafon {
namespace {

using testing::ApiCallParams;
using testing::FakeAnswer;
using testing::FakeAudioStationServer;
using Json = nlohmann::ordered_json;

const QString kSong = "SYNO.AudioStation.Song";
const QString kAlbum = "SYNO.AudioStation.Album";
const QString kArtist = "SYNO.AudioStation.Artist";
const QString kSearch = "SYNO.AudioStation.Search";
const QString kFolder = "SYNO.AudioStation.Folder";
const QString kPlaylist = "SYNO.AudioStation.Playlist";
const QString kLyrics = "SYNO.AudioStation.Lyrics";
const QString kLyricsSearch = "SYNO.AudioStation.LyricsSearch";
const QString kInfo = "SYNO.AudioStation.Info";
const QString kSongDetails = "song_tag,song_audio,song_rating";

QCoro::Task<void> ignore(auto task) {
  co_await std::move(task);
}

// "name=value" of every parameter but "api", in the order sent.
QStringList shapeOf(const ApiCallParams& params) {
  QStringList shape;
  for (const auto& [name, value] : params.fields) {
    if (name != "api") {
      shape.append(name + "=" + value);
    }
  }
  return shape;
}

struct Shape {
  const char* name;
  std::function<QCoro::Task<void>(AudioStationService&)> call;
  QString api;
  QString httpMethod;
  QStringList params;
};

// Every operation against an empty answer: the one request it sends.
TEST_F(AudioStationServiceTest, RequestShapes) {
  const Json empty{{"songs", Json::array()},  {"albums", Json::array()},    {"artists", Json::array()},
                   {"items", Json::array()},  {"playlists", Json::array()}, {"lyrics", ""},
                   {"id", "playlist_1"}};
  const Shape shapes[] = {
      {"filtered artists", [](AudioStationService& s) { return ignore(s.getArtists({"Anna"})); }, kArtist, "POST",
       {"method=list", "version=3", "offset=0", "sort_by=name", "sort_direction=ASC", "library=all",
        "additional=avg_rating", "filter=Anna"}},
      {"artists by rating", [](AudioStationService& s) { return ignore(s.getArtists({std::nullopt, 3.0})); }, kArtist,
       "POST",
       {"method=list", "version=3", "offset=0", "sort_by=name", "sort_direction=ASC", "library=all",
        "additional=avg_rating"}},
      {"artist page", [](AudioStationService& s) { return ignore(s.getArtists()); }, kSearch, "POST",
       {"method=list", "version=1", "limit=500", "offset=0", "library=all", "keyword=", "sort_by=title",
        "sort_direction=ASC"}},
      {"albums", [](AudioStationService& s) {
         return ignore(s.getAlbums({50, 3, {SortOption{Sort::title, false}}, "blue", {}, {}, "Anna"}));
       }, kAlbum, "POST",
       {"method=list", "version=3", "sort_by=title", "sort_direction=ASC", "library=all", "additional=avg_rating",
        "offset=100", "limit=50", "artist=Anna", "filter=blue"}},
      {"albums, default sort, whole", [](AudioStationService& s) { return ignore(s.getAlbums({0})); }, kAlbum, "POST",
       {"method=list", "version=3", "sort_by=time", "sort_direction=DESC", "library=all", "additional=avg_rating",
        "offset=0"}},
      {"album", [](AudioStationService& s) { return ignore(s.getAlbum("Kind of Blue")); }, kAlbum, "POST",
       {"method=list", "version=3", "sort_by=time", "sort_direction=DESC", "library=all", "additional=avg_rating",
        "offset=0", "limit=1", "filter=Kind of Blue"}},
      {"album songs", [](AudioStationService& s) { return ignore(s.getAlbumSongs("Blue Train", 20, 2)); }, kSong, "GET",
       {"method=list", "version=3", "limit=100000", "library=all", "album=Blue Train", "additional=" + kSongDetails,
        "sort_by=title", "sort_direction=ASC"}},
      {"song", [](AudioStationService& s) { return ignore(s.getSong("music_1")); }, kSong, "GET",
       {"method=getinfo", "version=3", "library=all", "id=music_1", "additional=" + kSongDetails}},
      {"search", [](AudioStationService& s) { return ignore(s.search({"blue", true, 40})); }, kSearch, "POST",
       {"method=list", "version=1", "limit=500", "offset=0", "library=all", "keyword=blue", "sort_by=title",
        "sort_direction=ASC", "additional=" + kSongDetails}},
      {"top folder", [](AudioStationService& s) { return ignore(s.getFolderItems(2, std::nullopt, 30)); }, kFolder,
       "POST",
       {"method=list", "version=2", "limit=30", "offset=30", "library=all", "additional=" + kSongDetails,
        "sort_by=song_rating", "sort_direction=ASC"}},
      {"folder", [](AudioStationService& s) { return ignore(s.getFolderItems(1, "dir_3", 30)); }, kFolder, "POST",
       {"method=list", "version=2", "limit=30", "offset=0", "library=all", "additional=" + kSongDetails,
        "sort_by=song_rating", "sort_direction=ASC", "id=dir_3"}},
      {"playlist", [](AudioStationService& s) { return ignore(s.getPlaylist("playlist_shared_normal/381")); },
       kPlaylist, "GET",
       {"method=getinfo", "version=2", "library=all", "id=playlist_shared_normal/381",
        "additional=songs_song_tag,songs_song_audio,songs_song_rating", "sort_direction=ASC", "limit=1", "offset=0"}},
      {"playlists", [](AudioStationService& s) { return ignore(s.getPlaylists()); }, kPlaylist, "GET",
       {"method=list", "version=2", "library=all"}},
      {"playlist songs", [](AudioStationService& s) { return ignore(s.getPlaylistSongs("p/1", 3, 500)); }, kPlaylist,
       "GET",
       {"method=getinfo", "version=2", "library=all", "id=p/1",
        "additional=songs_song_tag,songs_song_audio,songs_song_rating", "sort_direction=ASC", "limit=500",
        "offset=1000"}},
      {"create playlist", [](AudioStationService& s) { return ignore(s.createPlaylist("Road & trip")); }, kPlaylist,
       "POST", {"method=create", "version=2", "name=Road & trip", "library=personal"}},
      {"delete playlist", [](AudioStationService& s) { return ignore(s.deletePlaylist("p/1")); }, kPlaylist, "POST",
       {"method=delete", "version=3", "id=p/1"}},
      {"append to playlist", [](AudioStationService& s) { return ignore(s.updatePlaylist("p/1", {{"m1", "m2"}})); },
       kPlaylist, "POST", {"method=updatesongs", "version=2", "id=p/1", "offset=-1", "limit=0", "songs=m1,m2"}},
      {"replace a range", [](AudioStationService& s) {
         return ignore(s.updatePlaylist("p/1", {{"m4", "m5"}, {"3", "2"}}));
       }, kPlaylist, "POST", {"method=updatesongs", "version=2", "id=p/1", "offset=3", "limit=2", "songs=m4,m5"}},
      {"remove a range", [](AudioStationService& s) { return ignore(s.updatePlaylist("p/1", {{}, {"7", "1"}})); },
       kPlaylist, "POST", {"method=updatesongs", "version=2", "id=p/1", "offset=7", "limit=1", "songs="}},
      {"rename playlist", [](AudioStationService& s) { return ignore(s.updatePlaylist("p/1", {{}, {}, "Dawn"})); },
       kPlaylist, "POST", {"method=rename", "version=2", "id=p/1", "new_name=Dawn"}},
      {"star", [](AudioStationService& s) { return ignore(s.star({"music_1"})); }, kSong, "POST",
       {"method=setrating", "version=3", "id=music_1", "rating=5"}},
      {"unstar", [](AudioStationService& s) { return ignore(s.unstar({"music_1", "album"})); }, kSong, "POST",
       {"method=setrating", "version=3", "id=music_1", "rating=0"}},
      {"rating", [](AudioStationService& s) { return ignore(s.setRating(3, {"music_1"})); }, kSong, "POST",
       {"method=setrating", "version=3", "id=music_1", "rating=3"}},
      {"lyrics", [](AudioStationService& s) { return ignore(s.getLyrics({"Anna", 4, {}, "music_1", "Loose"})); },
       kLyrics, "POST", {"method=getlyrics", "version=2", "id=music_1"}},
      {"lyric search", [](AudioStationService& s) { return ignore(s.getLyrics({"Anna", 4, {}, "music_1", "Loose"})); },
       kLyricsSearch, "POST",
       {"method=searchlyrics", "version=2", "title=Loose", "artist=Anna", "limit=4", "additional=full_lyrics"}},
      {"songs", [](AudioStationService& s) {
         SongQuery query{500, 3, {SortOption{Sort::artist, true}}, "blue"};
         query.albumId = "Blue Train";
         query.artistId = "John Coltrane";
         query.minRating = 3.7;
         return ignore(s.getSongs(query));
       }, kSong, "POST",
       {"method=list", "version=3", "sort_by=display_artist", "sort_direction=DESC", "library=all",
        "additional=" + kSongDetails, "offset=1000", "limit=500", "album_artist=John Coltrane", "album=Blue Train",
        "rating_filter=3", "filter=blue"}},
      {"random favourite songs", [](AudioStationService& s) {
         SongQuery query{50, 1, {SortOption{Sort::title, false}}};
         query.random = true;
         query.starredOnly = true;
         query.minRating = 2;
         return ignore(s.getSongs(query));
       }, kSong, "POST",
       {"method=list", "version=3", "sort_by=random", "sort_direction=ASC", "library=all",
        "additional=" + kSongDetails, "offset=0", "limit=50", "rating_filter=5"}},
  };
  signIn();
  for (const QString& api : {kSong, kAlbum, kArtist, kSearch, kFolder, kPlaylist, kLyrics, kLyricsSearch}) {
    for (const char* method : {"list", "getinfo", "create", "delete", "updatesongs", "rename", "setrating",
                                 "getlyrics", "searchlyrics"}) {
      server.answer(api, method, empty);
    }
  }
  for (const Shape& shape : shapes) {
    server.http().clearRequests();
    run(shape.call(*service));
    const QList<testing::ReceivedRequest> requests = server.requestsOf(shape.api);
    ASSERT_FALSE(requests.isEmpty()) << shape.name;
    EXPECT_EQ(requests.last().method, shape.httpMethod) << shape.name;
    EXPECT_EQ(shapeOf(testing::apiCallParams(requests.last())), shape.params) << shape.name;
  }
}

TEST_F(AudioStationServiceTest, OperationsWhoseApiIsNotListedSendNothing) {
  for (const QString& api : {kSong, kAlbum, kArtist, kSearch, kFolder, kPlaylist, kLyrics, kInfo}) {
    server.removeApi(api);
  }
  signIn();
  server.http().clearRequests();

  EXPECT_TRUE(run(service->getArtists({"Anna"})).isEmpty());
  EXPECT_TRUE(run(service->getArtists()).isEmpty());
  const PageResult<Album> albums = run(service->getAlbums({50, 3}));
  EXPECT_TRUE(albums.items.isEmpty());
  EXPECT_EQ(albums.page, 1);
  EXPECT_EQ(albums.pageSize, 50);
  EXPECT_EQ(run(service->getAlbumSongs("A", 0)).pageSize, 0);
  EXPECT_FALSE(run(service->getSong("music_1")));
  EXPECT_TRUE(run(service->search({"a"})).songs.isEmpty());
  EXPECT_TRUE(run(service->getFolderItems(2, std::nullopt, 30)).items.isEmpty());
  EXPECT_FALSE(run(service->getPlaylist("p")));
  EXPECT_TRUE(run(service->getPlaylists()).isEmpty());
  EXPECT_FALSE(run(service->getPlaylistSongs("p", 1, 500)).total);
  EXPECT_FALSE(run(service->createPlaylist("p")));
  EXPECT_FALSE(run(service->deletePlaylist("p")));
  EXPECT_FALSE(run(service->updatePlaylist("p", {{"m1"}})));
  EXPECT_FALSE(run(service->star({"music_1"})));
  EXPECT_TRUE(run(service->getLyrics({"a", 1, {}, "m", "t"})).isEmpty());
  EXPECT_FALSE(run(service->getArtist("Anna")));
  const PageResult<Song> songs = run(service->getSongs({50}));
  EXPECT_TRUE(songs.items.isEmpty());
  EXPECT_EQ(songs.total, 0);
  const MusicServerInfo info = run(service->getServerInfo());
  EXPECT_EQ(info.type, "Audio Station");
  EXPECT_FALSE(profile->info);
  EXPECT_TRUE(server.http().requests().isEmpty());
}

TEST_F(AudioStationServiceTest, WhatTheKindDoesNotCarry) {
  EXPECT_TRUE(testing::outcomeOf(service->deleteItems({"music_1"})).errorAs<NotImplementedError>());
  EXPECT_TRUE(run(service->getSimilarSongs("music_1", 3)).isEmpty());
  // Only songs carry a rating: an album or artist cannot be marked.
  EXPECT_FALSE(run(service->star({std::nullopt, "Blue Train"})));
  EXPECT_TRUE(testing::outcomeOf(service->updatePlaylist("p", {{}, {"3"}})).errorAs<std::invalid_argument>());
  EXPECT_TRUE(testing::outcomeOf(service->updatePlaylist("p", {{}, {"3", "two"}})).errorAs<std::invalid_argument>());
  EXPECT_TRUE(testing::outcomeOf(service->updatePlaylist("p", {})).errorAs<std::invalid_argument>());
  EXPECT_TRUE(server.http().requests().isEmpty());
}

// Three pages of 500 for 1200 artists: the third reaches the total. The first page, which lost
// an artist that cannot be read, still counts as full.
TEST_F(AudioStationServiceTest, ArtistsWithoutFilterComePageByPage) {
  signIn();
  server.answerWith(kSearch, "list", [](const ApiCallParams& params) {
    const int offset = params.value("offset")->toInt();
    Json artists = Json::array();
    for (int i = offset; i < std::min(offset + 500, 1200); ++i) {
      artists.push_back({{"name", i == 3 ? Json(3) : Json(QString("Artist %1").arg(i).toStdString())}});
    }
    return FakeAudioStationServer::success({{"artists", artists}, {"artistTotal", 1200}});
  });

  const QList<Artist> artists = run(service->getArtists());

  EXPECT_EQ(artists.size(), 1199);
  QStringList offsets;
  for (const ApiCallParams& call : server.callsOf(kSearch, "list")) {
    offsets.append(*call.value("offset"));
  }
  EXPECT_EQ(offsets, (QStringList{"0", "500", "1000"}));
  EXPECT_EQ(artists.last().id, md5Hex("Artist 1199"));
}

TEST_F(AudioStationServiceTest, AlbumsSortedByPlaysAreNotAsked) {
  signIn();

  const PageResult<Album> albums = run(service->getAlbums({20, 2, {SortOption{Sort::title}, SortOption{Sort::oftenPlay}}}));
  const PageResult<Album> recent = run(service->getAlbums({20, 2, {SortOption{Sort::recentPlay}}}));

  EXPECT_TRUE(albums.items.isEmpty());
  EXPECT_EQ(albums.page, 1);
  EXPECT_FALSE(albums.total);
  EXPECT_TRUE(recent.items.isEmpty());
  EXPECT_TRUE(server.requestsOf(kAlbum).isEmpty());
}

TEST_F(AudioStationServiceTest, ListsReadTheirRecords) {
  signIn();
  server.answer(kAlbum, "list", audioStationFixtureData("album_list.json"));
  server.answer(kFolder, "list", audioStationFixtureData("folder_list.json"));
  server.answer(kSong, "list", audioStationFixtureData("song_list.json"));
  server.answer(kPlaylist, "getinfo", audioStationFixtureData("playlist_getinfo.json"));

  const PageResult<Album> albums = run(service->getAlbums({4, 2}));
  const PageResult<FolderItem> top = run(service->getFolderItems(1, std::nullopt, 50));
  const PageResult<FolderItem> inside = run(service->getFolderItems(1, "dir_12", 50));
  const PageResult<Song> songs = run(service->getSongs({3, 2}));
  const PageResult<Song> playlist = run(service->getPlaylistSongs("playlist_shared_normal/381", 3, 500));

  EXPECT_EQ(albums.items.size(), 4);
  EXPECT_EQ(albums.total, 14);
  EXPECT_EQ(albums.page, 2);
  ASSERT_EQ(top.items.size(), 4);
  EXPECT_EQ(std::get<ServerFolder>(top.items[0]).name, "music (home)");
  EXPECT_EQ(std::get<ServerFolder>(inside.items[0]).name, "music");
  EXPECT_EQ(std::get<Song>(top.items[3]).createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 1)));
  EXPECT_EQ(top.total, 5);
  EXPECT_EQ(songs.items.size(), 3);
  EXPECT_EQ(songs.total, 148);
  EXPECT_EQ(songs.page, 2);
  ASSERT_EQ(playlist.items.size(), 2);
  EXPECT_EQ(playlist.items[0].removeId, "1000");
  EXPECT_EQ(playlist.items[1].removeId, "1001");
  EXPECT_EQ(playlist.items[1].id, "music_1");
  EXPECT_EQ(playlist.total, 1002);
  EXPECT_EQ(run(service->getPlaylist("playlist_shared_normal/381"))->owner, "alice");
}

TEST_F(AudioStationServiceTest, APlaylistEntryLeftOutKeepsTheOthersPlaces) {
  signIn();
  Json answer = audioStationFixtureData("playlist_getinfo.json");
  answer["playlists"][0]["additional"]["songs"][0].erase("id");
  server.answer(kPlaylist, "getinfo", answer);

  const PageResult<Song> playlist = run(service->getPlaylistSongs("playlist_shared_normal/381", 3, 500));

  ASSERT_EQ(playlist.items.size(), 1);
  EXPECT_EQ(playlist.items[0].removeId, "1001");
  EXPECT_EQ(playlist.items[0].createTime, QDateTime(QDate(1970, 1, 1), QTime(0, 1)));
  EXPECT_EQ(playlist.skipped, 1);
}

TEST_F(AudioStationServiceTest, AFailingSongListIsAnEmptyPage) {
  signIn();
  server.answerError(kSong, "list", 120);

  const PageResult<Song> page = run(service->getSongs({50}));

  EXPECT_TRUE(page.items.isEmpty());
  EXPECT_EQ(page.total, 0);
  EXPECT_EQ(page.pageSize, 50);
}

TEST_F(AudioStationServiceTest, ServerInfoNamesTheVersionAndCountsTheSongs) {
  signIn();
  server.answer(kInfo, "getinfo", audioStationFixtureData("info_getinfo.json"));
  server.answer(kSong, "list", Json{{"songs", Json::array()}, {"total", 148}, {"offset", 0}});
  const int saves = registrySaves;

  const MusicServerInfo info = run(service->getServerInfo());

  EXPECT_EQ(info.type, "Audio Station");
  EXPECT_EQ(info.serverVersion, "7.0.3-5401");
  EXPECT_EQ(info.scanStatus->count, 148);
  EXPECT_FALSE(info.scanStatus->scanning);
  EXPECT_EQ(profile->info->serverVersion, "7.0.3-5401");
  EXPECT_EQ(registrySaves, saves + 1);
  EXPECT_FALSE(lastCall(kInfo, "getinfo")->has("library"));
  EXPECT_EQ(lastCall(kSong, "list")->value("limit"), "1");

  server.answer(kInfo, "getinfo", Json{{"version", {{"major", 6}, {"minor", 2}, {"build", 25556}}}});
  EXPECT_EQ(run(service->getServerInfo()).serverVersion, "6.2.25556");
  server.answer(kInfo, "getinfo", Json{{"version", 5401}});
  EXPECT_EQ(run(service->getServerInfo()).serverVersion, "5401");
}

TEST_F(AudioStationServiceTest, LyricsFromTheSongElseFromThePlugins) {
  signIn();
  server.answer(kLyrics, "getlyrics", Json{{"lyrics", "[00:01.00]Hello"}});

  const QList<LyricsInfo> own = run(service->getLyrics({"Adele", 1, {}, "music_7", "Hello"}));

  ASSERT_EQ(own.size(), 1);
  EXPECT_EQ(own[0].plugin, "AudioStation API");
  EXPECT_EQ(own[0].id, "music_7");
  EXPECT_EQ(own[0].lyric, "[00:01.00]Hello");
  EXPECT_TRUE(server.requestsOf(kLyricsSearch).isEmpty());

  server.answer(kLyrics, "getlyrics", Json{{"lyrics", " \n "}});
  const auto entry = [](const char* id, const char* plugin) {
    return Json{{"id", id}, {"title", "Hello"}, {"artist", "Adele"}, {"plugin", plugin},
                {"additional", {{"full_lyrics", std::string("lyric of ") + id}}}};
  };
  server.answer(kLyricsSearch, "searchlyrics", Json{{"lyrics", Json::array({entry("1", "a"), entry("2", "b"), entry("1", "c")})}});
  const QList<LyricsInfo> found = run(service->getLyrics({"Adele", 3, {}, "music_7", "Hello"}));

  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].plugin, "a");
  EXPECT_EQ(found[0].lyric, "lyric of 1");
  EXPECT_EQ(found[1].id, "2");

  Json withoutText = entry("3", "d");
  withoutText["additional"].erase("full_lyrics");
  server.answer(kLyricsSearch, "searchlyrics", Json{{"lyrics", Json::array({entry("1", "a"), withoutText})}});
  EXPECT_TRUE(run(service->getLyrics({"Adele", 3, {}, "music_7", "Hello"})).isEmpty());
}

TEST_F(AudioStationServiceTest, AnArtistIsFoundByTheClosestContainingName) {
  signIn();
  server.answer(kArtist, "list",
                Json{{"artists", Json::array({{{"name", "Joanna"}}, {{"name", "Ann Lee"}}, {{"name", "Anna"}}})}});

  EXPECT_EQ(run(service->getArtist("Ann"))->name, "Anna");
  EXPECT_EQ(run(service->getArtist("ann"))->name, "Joanna");
  EXPECT_EQ(run(service->getArtist("Bob"))->name, "Joanna");
  EXPECT_EQ(run(service->getArtist("Ann"))->id, md5Hex("Anna"));
  EXPECT_EQ(lastCall(kArtist, "list")->value("filter"), "Ann");

  server.answer(kArtist, "list", Json{{"artists", Json::array()}});
  EXPECT_FALSE(run(service->getArtist("Ann")));
}

TEST_F(AudioStationServiceTest, MediaAddresses) {
  signIn();
  const QString host = server.baseUrl();

  EXPECT_EQ(service->streamUrl("music_1", AudioFormat::mp3, {}, AudioQuality::origin),
            host + "webapi/AudioStation/stream.cgi?api=SYNO.AudioStation.Stream&version=2&method=stream&id=music_1"
                   "&_sid=sid-1");
  EXPECT_EQ(service->streamUrl("music_1", AudioFormat::origin, {}, AudioQuality::high),
            host + "webapi/AudioStation/stream.cgi/0.mp3?api=SYNO.AudioStation.Stream&version=2&method=transcode"
                   "&format=mp3&id=music_1&_sid=sid-1");
  EXPECT_TRUE(service->streamUrl("music_v_6503", AudioFormat::origin, {}, AudioQuality::origin)
                  .contains("/0.mp3?api=SYNO.AudioStation.Stream&version=2&method=transcode"));
  EXPECT_EQ(service->coverUrl("music_1", "Tea & Cake", "Miles Davis", {}, CoverType::album),
            QStringList{host + "webapi/AudioStation/cover.cgi?api=SYNO.AudioStation.Cover&method=getcover&version=1"
                               "&library=all&album_name=Tea%20%26%20Cake&album_artist_name=Miles%20Davis&_sid=sid-1"});
  EXPECT_EQ(service->coverUrl("music_1", {}, "周(杰)伦!", {}, CoverType::artist).first(),
            host + "webapi/AudioStation/cover.cgi?api=SYNO.AudioStation.Cover&method=getcover&version=1"
                   "&library=all&artist_name=%E5%91%A8(%E6%9D%B0)%E4%BC%A6!&_sid=sid-1");
  EXPECT_EQ(service->coverUrl("music_1", {}, {}, "ignored").first(),
            host + "webapi/AudioStation/cover.cgi?api=SYNO.AudioStation.Cover&method=getsongcover&version=1"
                   "&library=all&id=music_1&_sid=sid-1");
  // A song id cannot add members to the address.
  EXPECT_TRUE(service->coverUrl("1&_sid=forged", {}, {}, {}).first().contains("id=1%26_sid%3Dforged&_sid=sid-1"));
}

TEST(AudioStationMediaTest, AddressesBeforeTheApiListAndWithoutSession) {
  ServerRegistry registry("device-id", "Lirafon", "1.0.0", "Linux", "test-host");
  HttpClient client;
  const auto profile = AudioStationServiceTest::makeProfile({"http://nas:5000/"});
  registry.addServer(profile, true);
  const auto service = std::make_shared<AudioStationService>(profile, client);

  EXPECT_EQ(service->coverUrl("m", {}, {}, {}).first(),
            "http://nas:5000/webapi/AudioStation/cover.cgi?api=SYNO.AudioStation.Cover&method=getsongcover&version=1"
            "&library=all&id=m");
  EXPECT_EQ(service->streamUrl("m", AudioFormat::mp3, {}, AudioQuality::origin),
            "http://nas:5000/webapi/AudioStation/stream.cgi?api=SYNO.AudioStation.Stream&version=2&method=stream&id=m");
}

}  // namespace
}  // namespace lirafon
