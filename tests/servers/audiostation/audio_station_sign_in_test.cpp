/*
 * Exercises signing in to Audio Station and keeping the session: credentials, two-step codes,
 * device tokens, cookies, renewal after expiry, keep-alive pings and failover between addresses.
 * Most tests drive the service against the fake server and compare what was sent with what the
 * profile then holds. The session tests in the middle call the helper functions directly, without
 * a server. The fake server numbers its sessions, so sid-1 or sid-2 tells which successful sign-in
 * a value came from.
 */
#include "audio_station_service_fixture.h"

#include "servers/audiostation/audio_station_session.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeAudioStationServer;

const QString kAuth = "SYNO.API.Auth";

TEST_F(AudioStationServiceTest, SignsInAndKeepsTheSession) {
  // Together with the current time read later, this brackets the expiry: it must lie 600 seconds
  // after some moment during the sign-in, so no fixed clock is needed.
  const QDateTime before = QDateTime::currentDateTime();
  signIn();

  const auto login = lastCall(kAuth, "login");
  ASSERT_TRUE(login);
  // Compared as an ordered list, so an added, missing or moved parameter fails. A plain first
  // sign-in carries neither otp_code nor device_id.
  EXPECT_EQ(login->names(), (QStringList{"account", "passwd", "api", "session", "version", "method", "device_name",
                                         "enable_device_token"}));
  // The password holds "&", "=" and a non-ASCII letter, so it arrives whole only if it was escaped
  // in the request.
  EXPECT_EQ(login->value("passwd"), "s3cret&=é");
  EXPECT_EQ(login->value("device_name"), "test-host");
  EXPECT_EQ(credentials().cookies, "id=sid-1;smid=smid-1;");
  ASSERT_TRUE(credentials().audioStationToken);
  EXPECT_EQ(credentials().audioStationToken->sid, "sid-1");
  EXPECT_FALSE(credentials().audioStationToken->did);
  EXPECT_TRUE(service->connected());
  ASSERT_TRUE(service->tokenExpiry());
  EXPECT_GE(*service->tokenExpiry(), before.addSecs(600));
  EXPECT_LE(*service->tokenExpiry(), QDateTime::currentDateTime().addSecs(600));
  EXPECT_EQ(registrySaves, 1);
  // The stored form keeps the session for the secure store only.
  const OrderedJson stored = registry.toJson()["servers"][0]["credentials"][0];
  EXPECT_TRUE(stored["cookies"].is_null());
  // Both member names stay in the stored form with null values, so neither secret is written
  // there.
  EXPECT_EQ(stored["audioStationToken"].dump(), R"({"sid":null,"did":null})");
}

TEST_F(AudioStationServiceTest, TheApiListIsAskedOnceAndAnAbsentApiSendsNothing) {
  // Removed before signing in, because the API list is fetched once and later lookups use the kept
  // answer.
  server.removeApi("SYNO.AudioStation.Lyrics");
  signIn();
  server.answer("SYNO.AudioStation.Playlist", "list", {{"playlists", OrderedJson::array()}});

  run(service->getPlaylists());
  run(service->getPlaylists());
  const QList<LyricsInfo> lyrics = run(service->getLyrics({"Anna", 1, {}, "music_1", "Loose"}));

  EXPECT_EQ(server.http().countOf("/webapi/query.cgi"), 1);
  EXPECT_EQ(run(service->apiPath("SYNO.AudioStation.Song")), "AudioStation/song.cgi");
  // An API missing from the list has no path, which is why getLyrics returns an empty list without
  // sending a request.
  EXPECT_EQ(run(service->apiPath("SYNO.AudioStation.Lyrics")), std::nullopt);
  EXPECT_TRUE(lyrics.isEmpty());
  EXPECT_TRUE(server.requestsOf("SYNO.AudioStation.Lyrics").isEmpty());
  // The count is still 1 after both apiPath calls, so even the lookup of an absent API does not
  // fetch the list again.
  EXPECT_EQ(server.http().countOf("/webapi/query.cgi"), 1);
}

TEST_F(AudioStationServiceTest, AServerWithoutTheSignInApiCannotBeSignedInto) {
  server.removeApi(kAuth);

  // With no sign-in API both calls report false and send nothing, whereas a refused password
  // raises an error.
  EXPECT_FALSE(run(service->login()));
  EXPECT_FALSE(run(service->refreshToken()));
  EXPECT_TRUE(server.requestsOf(kAuth).isEmpty());
  EXPECT_FALSE(service->connected());
}

TEST_F(AudioStationServiceTest, AWrongPasswordReachesTheCallerAndStoresNothing) {
  // Changes the profile the service already holds, so the next login sends this password.
  credentials().password = "wrong";

  const auto outcome = testing::outcomeOf(service->login());

  const auto error = outcome.errorAs<RequestError>();
  // Guards both dereferences below: the error may be of another type, or carry no details.
  ASSERT_TRUE(error && error->errorInfo);
  EXPECT_EQ(error->errorInfo->code, "SU_400");
  EXPECT_FALSE(credentials().audioStationToken);
  EXPECT_FALSE(credentials().cookies);
  EXPECT_EQ(registrySaves, 0);
}

// First attempt: the code is asked for and the two-factor token kept; second: that token in
// place of the password with the code; the device token then spares later sign-ins the code.
TEST_F(AudioStationServiceTest, TwoStepSignInWithACodeThenATrustedDevice) {
  // The station may return its device token under either name, and the whole sequence must work
  // the same for both.
  for (const QString member : {"device_id", "did"}) {
    SCOPED_TRACE(member.toStdString());
    // A new station for each pass restarts the numbering, so the same token and session values are
    // expected both times.
    FakeAudioStationServer station("alice", "s3cret&=é");
    station.requireCode("246810");
    station.nameDeviceToken(member);
    const auto stationProfile = makeProfile({station.baseUrl()});
    registry.addServer(stationProfile, true);
    const auto stationService = std::make_shared<AudioStationService>(stationProfile, client);
    ServerCredentials& alice = *stationProfile->currentCredentials();

    const auto first = testing::outcomeOf(stationService->login());
    const auto asked = first.errorAs<RequestError>();
    // The first login fails on purpose; the pending token has to be stored even though no session
    // was gained.
    ASSERT_TRUE(asked && asked->hasErrorType(MSExceptionType::twoFactorRequired));
    EXPECT_EQ(alice.token, station.twoFactorToken());

    // The code goes into the stored credentials, where the next login picks it up along with the
    // pending token.
    alice.otpCode = "246810";
    ASSERT_TRUE(run(stationService->login()));
    const auto withCode = station.callsOf(kAuth, "login").last();
    EXPECT_EQ(withCode.value("passwd"), "2fa-token-1");
    EXPECT_EQ(withCode.value("otp_code"), "246810");
    ASSERT_TRUE(alice.audioStationToken);
    EXPECT_EQ(alice.audioStationToken->did, station.deviceToken());
    // The pending token must be cleared, or the third sign-in would send it again in place of the
    // password.
    EXPECT_FALSE(alice.token);
    // The code was spent by the sign-in that used it.
    EXPECT_FALSE(alice.otpCode);

    ASSERT_TRUE(run(stationService->login()));
    const auto trusted = station.callsOf(kAuth, "login").last();
    EXPECT_EQ(trusted.value("passwd"), "s3cret&=é");
    EXPECT_FALSE(trusted.has("otp_code"));
    // Sent as device_id whichever name the station used in its answer.
    EXPECT_EQ(trusted.value("device_id"), station.deviceToken());
    // The device token goes in front of the cookies kept from the previous sign-in, hence sid-1
    // here although this request earns sid-2.
    EXPECT_EQ(station.requestsOf(kAuth).last().header("cookie"),
              "did=" + station.deviceToken() + "; id=sid-1;smid=smid-1;");
    EXPECT_EQ(alice.audioStationToken->did, station.deviceToken());
    EXPECT_EQ(alice.audioStationToken->sid, "sid-2");
    // TearDown looks only at the fixture's own server, so this station is checked here.
    EXPECT_TRUE(station.problems().isEmpty()) << station.problems().join("\n").toStdString();
  }
}

TEST_F(AudioStationServiceTest, EverySignInStoresItsNewSessionId) {
  signIn();
  signIn();

  EXPECT_EQ(credentials().audioStationToken->sid, "sid-2");
  EXPECT_EQ(credentials().cookies, "id=sid-2;smid=smid-2;");
  // Addresses are built from the current session id, so one made before the second sign-in would
  // still carry sid-1.
  EXPECT_TRUE(service->streamUrl("music_1", AudioFormat::mp3, {}, AudioQuality::origin).endsWith("&_sid=sid-2"));
  EXPECT_EQ(registrySaves, 2);
}

TEST(AudioStationSessionTest, CookieTextFromSeveralSetCookieValues) {
  // Only the part before the first semicolon of each value is kept, then closed with a semicolon:
  // "id=abc; path=/; HttpOnly" gives "id=abc;". No values give an empty text.
  EXPECT_EQ(cookieTextOf({"id=abc; path=/; HttpOnly", "smid=x_y; Secure; path=/"}), "id=abc;smid=x_y;");
  EXPECT_EQ(cookieTextOf({"lonely=1"}), "lonely=1;");
  EXPECT_EQ(cookieTextOf({}), "");
}

TEST(AudioStationSessionTest, ASecondSessionReplacesSidAndDidAndKeepsADidItDoesNotName) {
  ServerCredentials credentials;
  credentials.audioStationToken = AudioStationToken{"old-sid", "old-did"};
  credentials.cookies = "id=old;";
  credentials.token = "2fa";
  credentials.otpCode = "111111";

  // The braces hold the new session, the Set-Cookie values and the code that was sent. The result
  // tells whether the credentials changed; here the sid did, while the unnamed did keeps its old
  // value.
  EXPECT_TRUE(keepSignIn(credentials, {AudioStationToken{"new-sid", std::nullopt}, {}, std::nullopt}));
  EXPECT_EQ(credentials.audioStationToken->sid, "new-sid");
  EXPECT_EQ(credentials.audioStationToken->did, "old-did");
  // Without cookies the pending token and the cookies stay; an unsent code stays too.
  EXPECT_EQ(credentials.token, "2fa");
  EXPECT_EQ(credentials.cookies, "id=old;");
  EXPECT_EQ(credentials.otpCode, "111111");

  // Arriving cookies mark the sign-in as complete, so the pending token goes, and the stored code
  // goes because it is the one that was sent.
  EXPECT_TRUE(keepSignIn(credentials, {AudioStationToken{"new-sid", "new-did"}, {"id=new; path=/"}, "111111"}));
  EXPECT_EQ(credentials.audioStationToken->did, "new-did");
  EXPECT_EQ(credentials.cookies, "id=new;");
  EXPECT_FALSE(credentials.token);
  EXPECT_FALSE(credentials.otpCode);
  // The same session and cookies a second time change nothing, so the result is false.
  EXPECT_FALSE(keepSignIn(credentials, {AudioStationToken{"new-sid", "new-did"}, {"id=new; path=/"}, std::nullopt}));
}

// The did is read from "did" or "device_id" and may be absent, but an answer without a sid throws.
TEST(AudioStationSessionTest, TheDeviceTokenOfEitherDsmVersion) {
  EXPECT_EQ(sessionOfSignIn(OrderedJson::parse(R"({"sid":"s","did":"d6"})")).did, "d6");
  EXPECT_EQ(sessionOfSignIn(OrderedJson::parse(R"({"sid":"s","device_id":"d7","synotoken":"t"})")).did, "d7");
  EXPECT_EQ(sessionOfSignIn(OrderedJson::parse(R"({"sid":"s","is_portal_port":false})")).did, std::nullopt);
  EXPECT_THROW(sessionOfSignIn(OrderedJson::parse(R"({"did":"d"})")), std::exception);
}

// A 401 renews the session on a client of its own and sends the request once more with the
// new cookies; cover and stream addresses then carry the new session id.
TEST_F(AudioStationServiceTest, AnExpiredSessionIsRefreshedAndTheRequestSentAgain) {
  signIn();
  server.answer("SYNO.AudioStation.Playlist", "list",
                {{"playlists", OrderedJson::array({{{"id", "p1"}, {"name", "Mix"}}})}});
  // Comes after signIn, so the client still holds sid-1 and learns of the expiry only from the
  // refused request.
  server.expireSession();

  const QList<Playlist> playlists = run(service->getPlaylists());

  ASSERT_EQ(playlists.size(), 1);
  EXPECT_EQ(playlists.first().name, "Mix");
  const auto lists = server.requestsOf("SYNO.AudioStation.Playlist", "list");
  // One refused request and one repeat; more would mean the retry does not stop after the first
  // renewal.
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists.last().header("cookie"), "id=sid-2;smid=smid-2;");
  EXPECT_EQ(credentials().audioStationToken->sid, "sid-2");
  EXPECT_TRUE(service->coverUrl("music_1", {}, {}, {}).first().endsWith("&_sid=sid-2"));
}

TEST_F(AudioStationServiceTest, ARefreshThatTheServerRefusesIsNoRequestError) {
  signIn();
  // Changed only after a good sign-in, so there is a session that the failed refresh must leave
  // alone.
  credentials().password = "changed";

  const auto outcome = testing::outcomeOf(service->refreshToken());

  ASSERT_TRUE(outcome.failed());
  // Unlike login, which passes a RequestError to its caller, a refused refresh fails with another
  // type of error.
  EXPECT_FALSE(outcome.errorAs<RequestError>());
  EXPECT_EQ(credentials().audioStationToken->sid, "sid-1");
}

TEST_F(AudioStationServiceTest, KeepAlivePingsWhileTheSessionHoldsAndSignsInOtherwise) {
  // There is no session yet, so this ping signs in, giving the single sign-in request that the
  // later count still expects.
  EXPECT_TRUE(run(service->ping()));
  EXPECT_EQ(server.requestsOf(kAuth).size(), 1);

  EXPECT_TRUE(run(service->ping()));
  EXPECT_EQ(server.requestsOf(kAuth).size(), 1);
  EXPECT_EQ(server.http().countOf("/webman/pingpong.cgi"), 1);
  EXPECT_EQ(server.http().requestsTo("/webman/pingpong.cgi").first().rawQuery, "quickconnect=true");

  // With an address given, that host is asked. A refused connection reports false and does not
  // throw, and as it never reaches the server, the count below rises only from 1 to 2.
  EXPECT_TRUE(run(service->ping(server.baseUrl())));
  EXPECT_FALSE(run(service->ping("http://127.0.0.1:1/")));
  EXPECT_EQ(server.http().countOf("/webman/pingpong.cgi"), 2);
}

// The first address never takes the connection: the sign-in times out, the addresses are
// probed, and the one that answers is signed into.
TEST_F(AudioStationServiceTest, ASignInThatTimesOutFailsOverToAnAddressThatAnswers) {
  // Has to live until the sign-in is over, since its port must stay open without accepting.
  testing::UnacceptingPort silent;
  // Keeps the wait on the silent address short.
  client.setConnectTimeout(std::chrono::milliseconds(300));
  profile->hosts() = {HostInfo{silent.baseUrl(), true}, HostInfo{server.baseUrl(), true}};

  signIn();

  // Indexes follow the order of hosts(), so 1 is the working server, and the service stays on it
  // after the failover.
  EXPECT_EQ(service->currentHostIndex(), 1);
  // Only the server that answers can record a probe, and it is asked just once.
  EXPECT_EQ(server.http().countOf("/webman/pingpong.cgi"), 1);
  EXPECT_EQ(credentials().audioStationToken->sid, "sid-1");
}

// A first address that refuses the connection or whose name does not resolve is as unreachable
// as one that never answers.
TEST_F(AudioStationServiceTest, ASignInToARefusedOrUnresolvableAddressFailsOverToOneThatAnswers) {
  // Nothing is expected to listen on local port 1, and names under .invalid are reserved so that
  // they do not resolve.
  const struct {
    const char* name;
    QString first;
  } cases[] = {{"refused", "http://127.0.0.1:1/"}, {"no such name", "http://nas.invalid:5000/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    profile->hosts() = {HostInfo{c.first, true}, HostInfo{server.baseUrl(), true}};
    // The first pass leaves the index at 1. Without this reset the second pass would start at the
    // working address and never try the bad one.
    service->setCurrentHostIndex(0);

    signIn();

    EXPECT_EQ(service->currentHostIndex(), 1);
  }
}

}  // namespace
}  // namespace lirafon
