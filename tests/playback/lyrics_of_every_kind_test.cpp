#include <gtest/gtest.h>

#include "playback/song_lyrics_lookup.h"
#include "playback_fixture.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "servers/server_manager.h"
#include "support/fake_audiostation_server.h"
#include "support/fake_jellyfin_server.h"
#include "support/fake_navidrome_server.h"
#include "support/fake_plex_media_server.h"
#include "support/fake_subsonic_server.h"

namespace lirafon::testing {
namespace {

// What one kind needs to serve a song's lyrics: its profile, the sign-in it needs, the lyrics
// its fake answers, and the song as the library stores it for that kind.
struct KindCase {
  const char* name;
  MusicServerType kind;
  QString host;
  QString password;
  bool signIn;
  std::function<void()> answerLyrics;
  QString songId;
  std::optional<QString> mediaSourceId;
  QString expectedLyric;
};

// Every kind's own server fake; the real server client and service factory serve them.
class LyricsOfEveryKindTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    NowPlayingSources sources;
    sources.fetchCoverFile = [](CoverSource) -> QCoro::Task<CoverFile> { co_return CoverFile{}; };
    sources.fetchSongLyrics = [](SongEntity song) { return fetchSongLyrics(std::move(song)); };
    controller_->setNowPlayingSources(sources);
  }

  void TearDown() override {
    EXPECT_TRUE(subsonic.authProblems().isEmpty()) << subsonic.authProblems().join("\n").toStdString();
    EXPECT_TRUE(navidrome.authProblems().isEmpty()) << navidrome.authProblems().join("\n").toStdString();
    EXPECT_TRUE(plex.problems().isEmpty()) << plex.problems().join("\n").toStdString();
    PlaybackTest::TearDown();
  }

  void useServer(const KindCase& c) {
    registry_ = std::make_unique<ServerRegistry>("device-id", "Lirafon", "1.0.0", "PC", "test-host");
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = QStringLiteral("alice");
    credentials.password = c.password;
    if (c.kind == MusicServerType::plex) {
      credentials.token = QStringLiteral("account-token");
    }
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{c.host, true}};
    init.serverType = c.kind;
    const std::shared_ptr<ServerProfile> profile = ServerProfile::create(std::move(init));
    if (c.kind == MusicServerType::plex) {
      profile->plexSections = QList<PlexSection>{PlexSection{"4", "artist", "Music", false, QDateTime()}};
      profile->selectedPlexSectionKey = QStringLiteral("4");
    }
    registry_->addServer(profile, true);
    ServerManager::instance().setServiceFactory({});
    ServerManager::instance().attachRegistry(*registry_);
    if (c.signIn) {
      ASSERT_TRUE(run(ServerManager::instance().currentService()->login())) << c.name;
    }
  }

  void play(const KindCase& c) {
    SongEntity song = librarySong(c.songId);
    song.mediaSourceId = c.mediaSourceId;
    storeSongs({song});
    controller_->setQueue(PlayQueue(audioInfosOf({song}), 0, {}, QStringLiteral("all"), PlayMode::all));
    outcomeOf(controller_->loadNowPlaying());
  }

  FakeSubsonicServer subsonic{QStringLiteral("alice"), QStringLiteral("pw")};
  FakeNavidromeServer navidrome{QStringLiteral("alice"), QStringLiteral("pw")};
  FakeJellyfinServer jellyfin{QStringLiteral("Jellyfin"), QStringLiteral("alice"), QStringLiteral("pw"),
                              {"Lirafon", "test-host", "device-id", "1.0.0"}};
  FakeJellyfinServer emby{QStringLiteral("Emby"), QStringLiteral("alice"), QStringLiteral("pw"),
                          {"Lirafon", "test-host", "device-id", "1.0.0"}};
  FakeAudioStationServer audioStation{QStringLiteral("alice"), QStringLiteral("pw")};
  FakePlexMediaServer plex{QStringLiteral("account-token"), {"device-id", "Lirafon", "1.0.0", "PC", "test-host"}};
};

TEST_F(LyricsOfEveryKindTest, EachKindsLyricsReachTheNowPlayingSong) {
  const QList<KindCase> cases{
      {"Subsonic", MusicServerType::subsonic, subsonic.baseUrl(), "pw", false,
       [this] { subsonic.answer("getLyrics", R"(<lyrics artist="Artist" title="Title s1">[00:01.000]Subsonic</lyrics>)"); },
       "s1", std::nullopt, "[00:01.000]Subsonic"},
      {"Navidrome", MusicServerType::navidrome, navidrome.baseUrl(), "pw", true,
       [this] {
         navidrome.answerNative("GET", "/api/song/s2", FakeAnswer::json(R"({"id":"s2","title":"T","album":"A",
             "albumId":"al","hasCoverArt":false,"size":1,"duration":200,"bitRate":320,"starred":false,
             "lyrics":"[00:02.000]Navidrome"})"));
       },
       "s2", std::nullopt, "[00:02.000]Navidrome"},
      {"Jellyfin has no lyric source", MusicServerType::jellyfin, jellyfin.baseUrl(), "pw", true, [] {}, "song-1",
       "source-1", ""},
      {"Emby", MusicServerType::emby, emby.baseUrl(), "pw", true, [] {}, "song-2", "source-2",
       "[00:00.000] First line\n[00:12.500] Second line"},
      {"Audio Station", MusicServerType::audioStation, audioStation.baseUrl(), "pw", true,
       [this] { audioStation.answer("SYNO.AudioStation.Lyrics", "getlyrics", FakeAudioStationServer::Json{{"lyrics", "[00:03.000]Audio Station"}}); },
       "music_3", std::nullopt, "[00:03.000]Audio Station"},
      {"Plex", MusicServerType::plex, plex.baseUrl(), "unused", false,
       [this] {
         plex.answerContainer("/library/streams/20005",
                              R"(<Lyrics><Line startOffset="1500"><Span text="Plex"/></Line></Lyrics>)");
       },
       "3301", "/library/parts/9101/1/file.flac,20005", "[00:01.500] Plex"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    useServer(c);
    c.answerLyrics();

    play(c);

    const std::optional<AudioInfo>& playing = controller_->nowPlaying();
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->id, c.songId);
    EXPECT_EQ(playing->lyrics.value_or(QString()).trimmed(), c.expectedLyric);
    EXPECT_EQ(static_cast<bool>(playing->splitLyrics), !c.expectedLyric.isEmpty());
  }
  EXPECT_FALSE(logText().contains("获取歌曲信息失败")) << logText().toStdString();
}

// Emby answers "not found" for a song without a lyric subtitle stream, and a Plex track without a
// media source id names no lyric stream: neither has server lyrics, so the user's own lyric
// service is asked.
TEST_F(LyricsOfEveryKindTest, WithoutServerLyricsTheUsersOwnLyricServiceIsAsked) {
  FakeHttpServer custom;
  custom.on("GET", "/lyrics", FakeAnswer::json(R"([{"title":"T","artist":"A","lyrics":"[00:04.000]Custom"}])"));
  appSettings().customApiSettings().lyricUrl = custom.baseUrl() + "lyrics";
  appSettings().customApiSettings().preferServerApi = true;
  const QList<KindCase> cases{
      {"Emby without a lyric stream", MusicServerType::emby, emby.baseUrl(), "pw", true,
       [this] { emby.answer("GET", "/Items/song-2/source-2/Subtitles/2/Stream.js", FakeAnswer::text("Not Found", 404)); },
       "song-2", "source-2", "[00:04.000]Custom"},
      {"Plex without a media source", MusicServerType::plex, plex.baseUrl(), "unused", false, [] {}, "3301",
       std::nullopt, "[00:04.000]Custom"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype asked = custom.requests().size();
    useServer(c);
    c.answerLyrics();

    play(c);

    ASSERT_TRUE(controller_->nowPlaying());
    EXPECT_EQ(controller_->nowPlaying()->lyrics.value_or(QString()).trimmed(), c.expectedLyric);
    EXPECT_EQ(custom.requests().size(), asked + 1);
  }
}

TEST_F(LyricsOfEveryKindTest, AFailedSourceGivesNoLyricsAndOneLogLine) {
  const KindCase failing{"Navidrome", MusicServerType::navidrome, navidrome.baseUrl(), "pw", true,
                         [this] { navidrome.answerNative("GET", "/api/song/s9", FakeAnswer::statusOnly(500)); },
                         "s9", std::nullopt, ""};
  useServer(failing);
  failing.answerLyrics();

  play(failing);

  EXPECT_FALSE(controller_->nowPlaying()->lyrics);
  EXPECT_FALSE(controller_->nowPlaying()->splitLyrics);
  EXPECT_EQ(logText().count("获取歌曲信息失败："), 1);
}

}  // namespace
}  // namespace lirafon::testing
