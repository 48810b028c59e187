#include <gtest/gtest.h>

#include "servers/auth_data.h"
#include "server_fixture.h"

namespace lirafon {
namespace {

using testing::addProfile;
using testing::makeRegistry;

struct AuthDataTest : ::testing::Test {
  std::unique_ptr<ServerRegistry> registry = makeRegistry();

  ServerCredentials& credentialsOf(MusicServerType kind, ServerCredentials credentials) {
    return *addProfile(*registry, kind, {"http://host/"}, std::move(credentials))->currentCredentials();
  }
};

TEST_F(AuthDataTest, LoginBodiesPerKind) {
  ServerCredentials withOtp = testing::credentials("bob", "secret");
  withOtp.otpCode = "123456";
  ServerCredentials station = testing::credentials("bob", "secret");
  station.token = "pending-2fa";
  station.otpCode = "654321";
  station.audioStationToken = AudioStationToken{"sid", "did-1"};

  EXPECT_EQ(buildLoginBody(credentialsOf(MusicServerType::navidrome, testing::credentials("bob", "secret")), MusicServerType::navidrome).dump(),
            R"({"username":"bob","password":"secret"})");
  EXPECT_EQ(buildLoginBody(credentialsOf(MusicServerType::emby, testing::credentials("bob", "secret")), MusicServerType::emby).dump(),
            R"({"Username":"bob","Pw":"secret"})");
  EXPECT_EQ(buildLoginBody(credentialsOf(MusicServerType::plex, withOtp), MusicServerType::plex).dump(),
            R"({"login":"bob","password":"secret","rememberMe":true,"verificationCode":"123456"})");
  EXPECT_EQ(buildLoginBody(credentialsOf(MusicServerType::audioStation, station), MusicServerType::audioStation).dump(),
            R"({"account":"bob","passwd":"pending-2fa","api":"SYNO.API.Auth","session":"audiostation",)"
            R"("version":"6","method":"login","device_name":"studio-mac","enable_device_token":"yes",)"
            R"("otp_code":"654321","device_id":"did-1"})");
}

TEST_F(AuthDataTest, HeadersPerKind) {
  ServerCredentials jellyfinWithToken = testing::credentials("bob", "secret");
  jellyfinWithToken.token = "tok";
  ServerCredentials navidrome = testing::credentials("bob", "secret");
  navidrome.navidromeToken = NavidromeToken{"nd-id", false, "Bob", "salt", "stoken", "bearer", "bob"};
  ServerCredentials plexWithToken = testing::credentials("bob", "secret");
  plexWithToken.token = "plex-token";

  EXPECT_TRUE(buildAuthHeaders(credentialsOf(MusicServerType::subsonic, testing::credentials("bob", "x")), MusicServerType::subsonic).isEmpty());
  EXPECT_TRUE(buildAuthHeaders(credentialsOf(MusicServerType::navidrome, testing::credentials("bob", "x")), MusicServerType::navidrome).isEmpty());
  const HttpHeaders nd = buildAuthHeaders(credentialsOf(MusicServerType::navidrome, navidrome), MusicServerType::navidrome);
  EXPECT_EQ(nd.value("x-nd-authorization"), "Bearer bearer");
  EXPECT_EQ(nd.value("x-nd-client-unique-id"), "nd-id");
  EXPECT_EQ(buildAuthHeaders(credentialsOf(MusicServerType::jellyfin, testing::credentials("bob", "x")), MusicServerType::jellyfin)
                .value("authorization"),
            R"(MediaBrowser Client="Lirafon", Device="studio-mac", DeviceId="device-id-24", Version="1.2.3")");
  EXPECT_EQ(buildAuthHeaders(credentialsOf(MusicServerType::jellyfin, jellyfinWithToken), MusicServerType::jellyfin)
                .value("authorization"),
            R"(MediaBrowser Client="Lirafon", Device="studio-mac", DeviceId="device-id-24", Version="1.2.3", Token="tok")");
  const HttpHeaders plex = buildAuthHeaders(credentialsOf(MusicServerType::plex, testing::credentials("bob", "x")), MusicServerType::plex);
  EXPECT_EQ(plex.names(), (QStringList{"X-Plex-Client-Identifier", "X-Plex-Platform", "X-Plex-Provides",
                                       "X-Plex-Product", "X-Plex-Version", "X-Plex-Device", "X-Plex-Device-Name"}));
  EXPECT_EQ(plex.value("X-Plex-Device"), "MacBookPro");
  // The platform this client runs on, not the one the header was first written for.
  EXPECT_EQ(plex.value("X-Plex-Platform"), "Linux");
  const HttpHeaders plexSigned = buildAuthHeaders(credentialsOf(MusicServerType::plex, plexWithToken), MusicServerType::plex);
  EXPECT_EQ(plexSigned.size(), 8);
  EXPECT_EQ(plexSigned.value("X-Plex-Token"), "plex-token");
}

TEST_F(AuthDataTest, AudioStationCookieCarriesTheDeviceIdOnce) {
  struct Case {
    std::optional<QString> cookies;
    std::optional<QString> did;
    QString expected;
  };
  const QList<Case> cases{
      {std::nullopt, QString("d1"), "did=d1; "},
      {QString("id=abc"), QString("d1"), "did=d1; id=abc"},
      {QString("did=d0; id=abc"), QString("d1"), "did=d0; id=abc"},
      {QString("id=abc"), std::nullopt, "id=abc"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    ServerCredentials credentials = testing::credentials("bob", "x");
    credentials.cookies = c.cookies;
    if (c.did) {
      credentials.audioStationToken = AudioStationToken{"sid", c.did};
    }
    const HttpHeaders headers = buildAuthHeaders(credentialsOf(MusicServerType::audioStation, credentials),
                                                 MusicServerType::audioStation);
    EXPECT_EQ(headers.value("cookie"), c.expected);
    EXPECT_EQ(headers.value("content-type"), "application/x-www-form-urlencoded");
  }
}

TEST_F(AuthDataTest, BuildersRefuseCredentialsWithoutProfileOrRegistry) {
  const ServerCredentials loose = testing::credentials("bob", "x");
  auto unlisted = testing::makeProfile(MusicServerType::jellyfin, {"http://host/"});

  EXPECT_THROW(buildAuthHeaders(loose, MusicServerType::jellyfin), std::logic_error);
  EXPECT_THROW(buildLoginBody(*unlisted->currentCredentials(), MusicServerType::jellyfin), std::logic_error);
}

TEST(HexOfCodeUnitsTest, EncodesEachUtf8ByteAsTwoDigits) {
  EXPECT_EQ(hexOfCodeUnits("abc"), "616263");
  EXPECT_EQ(hexOfCodeUnits(QString(QChar(0x09))), "09");
  EXPECT_EQ(hexOfCodeUnits(QStringLiteral("é€")), "c3a9e282ac");
  EXPECT_EQ(hexOfCodeUnits(""), "");
}

}  // namespace
}  // namespace lirafon
