/*
 * Exercises cover and lyric lookup from end to end, with loopback fakes for the music server, the
 * user's own cover and lyric service, and redirect or proxy targets. A cover request goes through
 * fetchCoverFileIn and the test's cache; settings decide whether the server or the service is
 * asked first, and the other stands in when the first has nothing. Tests tell sources apart by
 * pixel colour, by the reported URL and by the requests the fakes counted. The settings and the
 * remembered reachable URLs live outside the fixture, so a test sets them before its first lookup.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDBusConnection>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>

#include "core/settings/app_settings.h"
#include "core/event_bus.h"
#include "core/settings/custom_api_settings.h"
#include "playback/cover_cache.h"
#include "playback/cover_file_lookup.h"
#include "playback/cover_palette_extraction.h"
#include "playback/media_session_handler.h"
#include "playback/song_lyrics_lookup.h"
#include "playback_fixture.h"
#include "servers/customapi/authentication_withheld_event.h"
#include "servers/customapi/first_reachable_url.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "servers/subsonic/subsonic_interceptor.h"
#include "servers/subsonic/subsonic_service.h"
#include "support/fake_subsonic_server.h"

namespace lirafon::testing {
namespace {

// One flat colour per source lets a single pixel tell which fake supplied a cover. PNG is
// lossless, so the decoded pixel can be compared for equality.
QByteArray pngOf(const QColor& colour, int side = 32) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The network's proxy for one host elsewhere, a loopback fake standing in for it; every other
// address is reached directly.
class ProxyForHost : public QNetworkProxyFactory {
 public:
  ProxyForHost(QString host, quint16 port) : host_(std::move(host)), port_(port) {}

  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    // A match sends the request to the loopback port as an HTTP proxy, so the host name need not
    // resolve on the test machine. The comparison is exact, so a subdomain would be reached
    // directly.
    if (query.peerHostName() == host_) {
      return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port_)};
    }
    // NoProxy is stated outright because a default-constructed proxy would fall back to the
    // application's proxy setting.
    return {QNetworkProxy(QNetworkProxy::NoProxy)};
  }

 private:
  QString host_;
  quint16 port_;
};

// For "s1" this gives the cover id "al-s1" and the name "Album s1", the values that later show up
// in the server's id parameter and in the service's query.
CoverSource albumOf(const QString& id) {
  return {CoverType::album, QStringLiteral("al-") + id, QString(), QStringLiteral("Album ") + id,
          QStringLiteral("Artist")};
}

// The current server is a Subsonic fake; the user's lyric and cover service another fake; the
// covers go to a cache of the test's own.
class NowPlayingSourcesTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    // The chosen URLs are reached through a free function and outlive a fixture, so a choice left
    // by an earlier test could point at a fake that is gone. TearDown clears them again for the
    // same reason.
    reachableUrlChoices().clear();
    // Added to client_ alone, the client handed to SubsonicService below. Covers are downloaded
    // through coverClient_, which gets no interceptor.
    client_.addInterceptor(std::make_shared<SubsonicInterceptor>());
    registry_ = std::make_unique<ServerRegistry>("device-id", "Lirafon", "1.0.0", "Linux", "test-host");
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = QStringLiteral("alice");
    credentials.password = QStringLiteral("pw");
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{server_.baseUrl(), true}};
    init.serverType = MusicServerType::subsonic;
    registry_->addServer(ServerProfile::create(std::move(init)), true);
    // The client offered by the manager is ignored in favour of client_, which carries the
    // interceptor. The factory is set before the registry is attached, so a service made on
    // attaching comes from it too.
    ServerManager::instance().setServiceFactory([this](std::shared_ptr<ServerProfile> profile, HttpClient&) {
      return std::make_shared<SubsonicService>(std::move(profile), client_);
    });
    ServerManager::instance().attachRegistry(*registry_);
    // The cache lies in the test's own directory, so one test's covers cannot answer another's
    // lookups.
    cache_ = std::make_shared<CoverCache>(dir_.filePath("covers"), coverClient_);
  }

  void TearDown() override {
    // Runs after each test of the fixture, so a wrongly signed request fails even a test that
    // looks only at pictures.
    EXPECT_TRUE(server_.authProblems().isEmpty()) << server_.authProblems().join("\n").toStdString();
    reachableUrlChoices().clear();
    PlaybackTest::TearDown();
  }

  // With preferServer true the service is asked after the server came up empty; with false it is
  // asked first.
  void useCoverService(bool preferServer) {
    CustomApiSettings& settings = appSettings().customApiSettings();
    // The trailing slash is deliberate input: the lookup is expected to request "cover?artist=..."
    // with the slash gone.
    settings.coverUrl = custom_.baseUrl() + "cover/";
    settings.authentication = QStringLiteral("Bearer key-1");
    settings.preferServerApi = preferServer;
  }

  // The cover fetches sent to the service (each is preceded by a HEAD that finds its redirect).
  QList<ReceivedRequest> coverServiceGets() const {
    QList<ReceivedRequest> gets;
    for (const ReceivedRequest& request : custom_.requestsTo("/cover")) {
      if (request.method == "GET") {
        gets << request;
      }
    }
    return gets;
  }

  // Calls the lookup directly, without the playback controller, and waits for its result, so the
  // fakes' request counts can be read straight after it.
  CoverFile cover(const CoverSource& source) { return run(fetchCoverFileIn(cache_, source, false)); }

  // Sources as start-up installs them, over the test's cover cache.
  NowPlayingSources sourcesOverTheTestCache() {
    NowPlayingSources sources;
    // The lambda holds its own share of the cache, so the sources do not depend on the fixture's
    // pointer.
    sources.fetchCoverFile = [cache = cache_](CoverSource source) { return fetchCoverFileIn(cache, std::move(source), false); };
    sources.fetchSongLyrics = [](SongEntity song) { return fetchSongLyrics(std::move(song)); };
    sources.extractPalette = [](QImage image) { return extractCoverPaletteOffLoop(std::move(image)); };
    return sources;
  }

  HttpClient client_;
  HttpClient coverClient_;
  // The account must match the credentials given to the profile in SetUp, or TearDown reports
  // authentication problems.
  FakeSubsonicServer server_{QStringLiteral("alice"), QStringLiteral("pw")};
  FakeHttpServer custom_;
  // Declared after coverClient_ and so released before it, since the cache is built on that
  // client.
  std::shared_ptr<CoverCache> cache_;
};

TEST_F(NowPlayingSourcesTest, AServerCoverIsFetchedOnceAndThenComesFromTheCache) {
  server_.answerRaw("getCoverArt", FakeAnswer::bytes(pngOf(Qt::red)).withHeader("Content-Type", "image/png"));

  const CoverFile first = cover(albumOf("s1"));
  const CoverFile again = cover(albumOf("s1"));

  ASSERT_TRUE(first.filePath);
  EXPECT_EQ(QImage(*first.filePath).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_TRUE(first.url->contains("getCoverArt"));
  EXPECT_EQ(server_.requestsTo("getCoverArt").first().queryValue("id"), "al-s1");
  // The same path shows a shared cached file; the request count below rules out a second download
  // to that path.
  EXPECT_EQ(again.filePath, first.filePath);
  EXPECT_EQ(server_.countOf("getCoverArt"), 1) << "the second view of the cover sends nothing";

  // A default source has no id. The count stays at 1, so the empty result comes from not asking
  // rather than from a failed request.
  EXPECT_FALSE(cover(CoverSource{}).filePath);
  EXPECT_EQ(server_.countOf("getCoverArt"), 1) << "a view without its item yet asks for nothing";
}

TEST_F(NowPlayingSourcesTest, TheCoverServiceStandsInForAServerWithoutCoverButNeverForASong) {
  server_.answerError("getCoverArt", 70, "not found");
  custom_.on("GET", "/cover", FakeAnswer::bytes(pngOf(Qt::blue)));
  // The server goes first and answers with an error, which counts as having no cover and opens the
  // way to the service.
  useCoverService(true);

  const CoverFile album = cover(albumOf("s1"));
  // The song carries an album and artist name too, so the service could be asked about it. What
  // keeps it away is the cover type, not a missing field.
  const CoverFile song = cover({CoverType::song, "s2", "s2", "Album s2", "Artist"});

  ASSERT_TRUE(album.filePath);
  EXPECT_EQ(album.url, custom_.baseUrl() + "cover?artist=Artist&album=Album%20s1");
  ASSERT_EQ(coverServiceGets().size(), 1) << "the song's cover went to the server only";
  const ReceivedRequest asked = coverServiceGets().first();
  EXPECT_EQ(asked.header("Authorization"), "Bearer key-1");
  EXPECT_EQ(asked.header("User-Agent"), kCoverServiceUserAgent);
  EXPECT_FALSE(song.filePath);
  // A lookup that finds nothing still reports the URL it tried, so an empty filePath, not an empty
  // url, marks the failure.
  EXPECT_TRUE(song.url->contains("getCoverArt"));
}

TEST_F(NowPlayingSourcesTest, WithTheServicePreferredTheServerIsAskedOnlyWhenItHasNothing) {
  server_.answerRaw("getCoverArt", FakeAnswer::bytes(pngOf(Qt::red)));
  // A 404 from the service is treated as nothing found, and the lookup moves on to the server.
  custom_.on("GET", "/cover", FakeAnswer::text("no such cover", 404));
  useCoverService(false);

  const CoverFile found = cover(albumOf("s1"));
  EXPECT_EQ(coverServiceGets().size(), 1);
  ASSERT_TRUE(found.filePath);
  EXPECT_TRUE(found.url->contains("getCoverArt"));

  // The switch is changed between two lookups and takes effect at once. A new id, "s2", is used
  // because the cover of "s1" may already be cached, which would leave the count at 1 whatever the
  // switch did.
  appSettings().customApiSettings().requestAlbumCover = false;
  cover(albumOf("s2"));
  EXPECT_EQ(coverServiceGets().size(), 1) << "album covers may not be asked of the service";
}

TEST_F(NowPlayingSourcesTest, ACoverServiceRedirectKeepsItsAuthorizationAtHome) {
  FakeHttpServer imageHost;
  imageHost.on("GET", "/image.png", FakeAnswer::bytes(pngOf(Qt::green)));
  imageHost.on("HEAD", "/image.png", FakeAnswer::statusOnly(200));
  // The wildcard redirects both the HEAD that looks for the target and any GET. The image host
  // answers both methods for its part.
  custom_.on("*", "/cover", FakeAnswer::redirect(imageHost.baseUrl() + "image.png"));
  useCoverService(false);

  const CoverFile found = cover(albumOf("s1"));

  ASSERT_TRUE(found.filePath);
  EXPECT_EQ(QImage(*found.filePath).pixelColor(0, 0), QColor(Qt::green));
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(imageHost.requests().isEmpty());
  for (const ReceivedRequest& request : imageHost.requests()) {
    EXPECT_FALSE(request.header("Authorization")) << request.method.toStdString() << " to another host";
  }
  // Shows the other half of the rule: the service itself did receive the key, so its absence at
  // the image host is not due to missing settings.
  EXPECT_EQ(custom_.requests().first().header("Authorization"), "Bearer key-1");
}

// Two servers number their albums alike: each shows its own cover for "al-s1", while a backup
// line of one server shares what its main line fetched.
TEST_F(NowPlayingSourcesTest, TwoServersWithEqualIdsShowEachItsOwnCover) {
  server_.answerRaw("getCoverArt", FakeAnswer::bytes(pngOf(Qt::red)));
  FakeSubsonicServer other{QStringLiteral("bob"), QStringLiteral("pw2")};
  other.answerRaw("getCoverArt", FakeAnswer::bytes(pngOf(Qt::blue)));
  const CoverFile first = cover(albumOf("s1"));

  ServerProfileInit init;
  ServerCredentials credentials;
  credentials.username = QStringLiteral("bob");
  credentials.password = QStringLiteral("pw2");
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{other.baseUrl(), true}};
  // The server type is left at its default here; the factory from SetUp builds a SubsonicService
  // whatever the type is.
  const std::shared_ptr<ServerProfile> otherProfile = ServerProfile::create(std::move(init));
  // Added as the current server, so the next lookup of the equal id "al-s1" goes to this one while
  // the first stays registered.
  registry_->addServer(otherProfile, true);
  const CoverFile second = cover(albumOf("s1"));

  ASSERT_TRUE(first.filePath);
  ASSERT_TRUE(second.filePath);
  EXPECT_EQ(QImage(*first.filePath).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(QImage(*second.filePath).pixelColor(0, 0), QColor(Qt::blue)) << "the other server's own cover";
  EXPECT_EQ(other.countOf("getCoverArt"), 1);

  // The same server through its backup line: the cover it already has.
  otherProfile->hosts() = {HostInfo{QStringLiteral("http://localhost:%1/").arg(other.http().port()), true}};
  // The remembered choice would keep the profile on its earlier address. Once it is cleared, the
  // new host list is consulted and the URL begins with localhost.
  reachableUrlChoices().clear();
  const CoverFile backup = cover(albumOf("s1"));
  ASSERT_TRUE(backup.url);
  EXPECT_TRUE(backup.url->startsWith("http://localhost:")) << backup.url->toStdString();
  // The address differs but the file is the same and the count stays at 1, so the cache tells
  // servers apart by something other than the URL.
  EXPECT_EQ(backup.filePath, second.filePath);
  EXPECT_EQ(other.countOf("getCoverArt"), 1);
  EXPECT_TRUE(other.authProblems().isEmpty()) << other.authProblems().join("\n").toStdString();
}

// The cover service's authentication never crosses a network in the clear: an http address
// beyond this machine and the local networks is asked without it (the HEAD that finds its
// redirect too), and the user is told once why. The test's client reaches that address through
// a loopback fake standing in as the network's proxy for it.
TEST_F(NowPlayingSourcesTest, AnHttpCoverServiceElsewhereIsAskedWithoutTheAuthentication) {
  server_.answerError("getCoverArt", 70, "not found");
  // The network access manager takes ownership of the factory, hence the bare new. Only
  // coverClient_ gets it, so requests to the Subsonic fake are unaffected.
  coverClient_.network().setProxyFactory(new ProxyForHost("covers.example.com", custom_.port()));
  // A fallback answers whatever target is named, because a plain HTTP request sent through a proxy
  // carries the full address instead of just "/cover".
  custom_.setFallback([](const ReceivedRequest&) { return FakeAnswer::bytes(pngOf(Qt::blue)); });
  useCoverService(true);
  CustomApiSettings& settings = appSettings().customApiSettings();
  // Replaces the loopback address set by useCoverService and leaves the authentication in place,
  // so there is a key to withhold.
  settings.coverUrl = QStringLiteral("http://covers.example.com/cover");
  QList<AuthenticationWithheldEvent> told;
  // Declared after the list, so the subscriber is destroyed before the list its callback writes
  // to.
  QObject listener;
  appEventBus().subscribe<AuthenticationWithheldEvent>(&listener, [&told](const AuthenticationWithheldEvent& event) {
    told << event;
  });

  const CoverFile album = cover(albumOf("s1"));
  const CoverFile another = cover(albumOf("s2"));
  // Delivers events still waiting in the queue, so that a second notice, if there were one, would
  // be counted below.
  QCoreApplication::processEvents();

  ASSERT_TRUE(album.filePath);
  ASSERT_TRUE(another.filePath);
  QStringList methods;
  for (const ReceivedRequest& request : custom_.requests()) {
    methods << request.method;
    // Searches for the key itself rather than for an exact header, so it would be caught under
    // another scheme as well.
    EXPECT_FALSE(request.header("Authorization").value_or(QString()).contains("key-1"))
        << request.method.toStdString() << " " << request.path.toStdString();
  }
  // Both methods must have been seen, or the loop above could have passed without checking one of
  // the two steps.
  EXPECT_TRUE(methods.contains("HEAD"));
  EXPECT_TRUE(methods.contains("GET"));
  ASSERT_EQ(told.size(), 1) << "told once, not once per cover";
  EXPECT_EQ(told.first().origin, "http://covers.example.com");
}

TEST_F(NowPlayingSourcesTest, LyricsComeFromTheSourceTheSettingsPutFirst) {
  const QByteArray serverLyric = R"(<lyrics artist="Artist" title="Title s0">[00:01.000]from the server</lyrics>)";
  struct Case {
    const char* name;
    // A path below the service's base URL, joined to it in the loop because the fake's address is
    // known only at run time; no value means that no lyric service is set up.
    std::optional<QString> lyricUrl;
    bool preferServer;
    QByteArray serverAnswer;
    FakeAnswer customAnswer;
    DataSourceType source;
    QString lyric;
  };
  // The expected source is the last one asked, even if it had nothing. In the second row the
  // server's lone space counts as empty, so the service is asked. In the third both are empty, and
  // the result names the service with no text. In the last the server has a lyric too, but the
  // service answers first and wins.
  const QList<Case> cases{
      {"no lyric service: the server alone", std::nullopt, false, serverLyric, FakeAnswer::text("unused"),
       DataSourceType::server, "[00:01.000]from the server"},
      {"the server first, empty: the service", QString("lyrics"), true, R"(<lyrics artist="A" title="T"> </lyrics>)",
       FakeAnswer::text("[00:01.000]from the service"), DataSourceType::custom, "[00:01.000]from the service"},
      {"the server first, empty, the service empty too: the service's nothing", QString("lyrics"), true, "",
       FakeAnswer::json("[]"), DataSourceType::custom, ""},
      {"the service first, empty: the server", QString("lyrics"), false, serverLyric, FakeAnswer::json("[]"),
       DataSourceType::server, "[00:01.000]from the server"},
      {"the service first", QString("lyrics"), false, serverLyric, FakeAnswer::text("[00:01.000]from the service"),
       DataSourceType::custom, "[00:01.000]from the service"},
  };
  const SongEntity song = librarySong("s0");
  for (const Case& c : cases) {
    // Both fakes get new answers for each row while the song stays the same, so the rows also rely
    // on lyrics being asked for again rather than reused.
    server_.answer("getLyrics", c.serverAnswer);
    custom_.on("GET", "/lyrics", c.customAnswer);
    CustomApiSettings& settings = appSettings().customApiSettings();
    settings.lyricUrl = c.lyricUrl ? std::optional(custom_.baseUrl() + *c.lyricUrl) : std::nullopt;
    settings.preferServerApi = c.preferServer;

    const SongLyrics found = run(fetchSongLyrics(song));

    EXPECT_EQ(found.source, c.source) << c.name;
    // No candidates and a first candidate with empty text both compare equal to an empty expected
    // lyric.
    EXPECT_EQ(found.candidates.isEmpty() ? QString() : found.candidates.first().lyric, c.lyric) << c.name;
  }
}

TEST_F(NowPlayingSourcesTest, OfflineNothingIsAsked) {
  ServerConnectionMonitor::instance().setOfflineMode(true);

  const SongLyrics found = run(fetchSongLyrics(librarySong("s0")));

  EXPECT_EQ(found.source, DataSourceType::none);
  EXPECT_TRUE(found.candidates.isEmpty());
  // The count is what proves that nothing was sent; an empty result alone could also follow from a
  // request that failed.
  EXPECT_EQ(server_.countOf("getLyrics"), 0);
}

TEST_F(NowPlayingSourcesTest, ThePlayingSongGetsItsCoverPaletteAndLyricsAndTheMediaSessionItsArt) {
  storeSongs({librarySong("s0"), librarySong("s1")});
  // A strongly saturated red gives the palette extraction a vibrant colour to find, which is
  // asserted below.
  server_.answerRaw("getCoverArt", FakeAnswer::bytes(pngOf(QColor(200, 40, 40), 64)));
  server_.answer("getLyrics", R"(<lyrics artist="Artist" title="Title s0">[00:01.000]Hello</lyrics>)");
  // The sources are installed before the queue, so they are in place when the first song becomes
  // current.
  controller_->setNowPlayingSources(sourcesOverTheTestCache());
  makePlayersReady();
  controller_->republishAudioInfo();
  // The process id keeps the bus name unique when several test runs share one session bus. The
  // handler exists before the queue is set, so it can follow the changes that come after.
  MediaSessionHandler session(*controller_, QDBusConnection::sessionBus(),
                              QStringLiteral("org.mpris.MediaPlayer2.lirafon.test%1").arg(QCoreApplication::applicationPid()));
  controller_->setQueue(PlayQueue(audioInfosOf({librarySong("s0"), librarySong("s1")}), 0, {}, "all", PlayMode::all));

  outcomeOf(controller_->loadNowPlaying());

  const AudioInfo& playing = *controller_->nowPlaying();
  ASSERT_TRUE(playing.coverPath);
  EXPECT_FALSE(playing.coverImage.isNull());
  ASSERT_TRUE(playing.coverPalette);
  EXPECT_TRUE(playing.coverPalette->vibrant);
  EXPECT_EQ(playing.lyrics, "[00:01.000]Hello");
  ASSERT_TRUE(playing.splitLyrics);
  // The session must publish a file URL, with special characters encoded, rather than the bare
  // path.
  EXPECT_EQ(session.service().metadata().value("mpris:artUrl").toString(), QUrl::fromLocalFile(*playing.coverPath).toString());
}

}  // namespace
}  // namespace lirafon::testing
