#include "audio_station_service_fixture.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

#include "core/records/record_read_error.h"
#include "servers/audiostation/quick_connect_info.h"
#include "support/fake_quickconnect_server.h"

namespace lirafon {
namespace {

using testing::FakeQuickConnectServer;
using testing::QuickConnectServer;
using Json = nlohmann::ordered_json;

QStringList urlsOf(const QList<HostInfo>& hosts) {
  QStringList urls;
  for (const HostInfo& host : hosts) {
    urls.append(host.url);
  }
  return urls;
}

TEST(QuickConnectInfoTest, CandidatesComeInTheOrderLanWanIpv6Relay) {
  struct Case {
    const char* name;
    QuickConnectServer server;
    QStringList candidates;
  };
  const Case cases[] = {
      {"relay", {"192.168.1.10", "203.0.113.7", 5001, "198.51.100.2", 32001, std::nullopt, "ukc.quickconnect.to"},
       {"http://192.168.1.10:5001/", "http://203.0.113.7:5001/", "http://198.51.100.2:32001/"}},
      {"ipv6", {"192.168.1.10", "203.0.113.7", 5000, "198.51.100.2", 32001, "2001:db8::5", ""},
       {"http://192.168.1.10:5000/", "http://203.0.113.7:5000/", "http://[2001:db8::5]:5000/",
        "http://198.51.100.2:32001/"}},
      {"no port", {"10.0.0.2", "203.0.113.7", std::nullopt, "198.51.100.2", 40000, "2001:db8::5", ""},
       {"http://10.0.0.2:5000/", "http://203.0.113.7:5000/", "http://[2001:db8::5]:5000/",
        "http://198.51.100.2:40000/"}},
      {"no relay, empty LAN", {"", "203.0.113.7", 5000, std::nullopt, 0, std::nullopt, "ukc.quickconnect.to"},
       {"http://203.0.113.7:5000/"}},
  };
  for (const Case& c : cases) {
    const QuickConnectInfo info = QuickConnectInfo::fromReply(FakeQuickConnectServer::connectedReply(c.server));
    EXPECT_EQ(urlsOf(info.candidateHosts()), c.candidates) << c.name;
    EXPECT_EQ(info.controlHost, c.server.controlHost) << c.name;
    for (const HostInfo& host : info.candidateHosts()) {
      EXPECT_FALSE(host.canModify) << c.name;
    }
  }
}

TEST(QuickConnectInfoTest, ARepliesWithoutAConnectedServer) {
  const QuickConnectInfo sites =
      QuickConnectInfo::fromReply(FakeQuickConnectServer::sitesReply({"usc.quickconnect.to", "twc.quickconnect.to"}));
  Json offline = FakeQuickConnectServer::connectedReply({"10.0.0.2", "203.0.113.7"});
  offline["server"]["ds_state"] = "DISCONNECTED";
  offline["sites"] = Json::array({"aus.quickconnect.to"});
  const QuickConnectInfo tunnelWithoutServer = QuickConnectInfo::fromReply(Json::parse(R"({"errno":0,"version":1})"));

  EXPECT_EQ(sites.siteHost, "usc.quickconnect.to");
  EXPECT_TRUE(sites.candidateHosts().isEmpty());
  EXPECT_EQ(QuickConnectInfo::fromReply(offline).siteHost, "aus.quickconnect.to");
  EXPECT_TRUE(QuickConnectInfo::fromReply(offline).candidateHosts().isEmpty());
  // Nothing to add: empty addresses are no candidates.
  EXPECT_TRUE(tunnelWithoutServer.candidateHosts().isEmpty());
  EXPECT_FALSE(tunnelWithoutServer.siteHost);
  Json badPort = FakeQuickConnectServer::connectedReply({"10.0.0.2", "203.0.113.7"});
  badPort["service"]["port"] = "5000";
  EXPECT_THROW(QuickConnectInfo::fromReply(badPort), RecordReadError);
  EXPECT_THROW(QuickConnectInfo::fromReply(Json::array()), RecordReadError);
}

TEST(QuickConnectInfoTest, SitesStayInTheDirectorysDomain) {
  const QUrl directory("https://global.quickconnect.to/");
  const QUrl loopback("http://127.0.0.1:4321/");
  struct Case {
    const char* site;
    const QUrl& directory;
    bool accepted;
  };
  const Case cases[] = {
      {"usc.quickconnect.to", directory, true},
      {"quickconnect.to", directory, true},
      {"global.quickconnect.to", directory, true},
      {"a.b.quickconnect.to", directory, true},
      {"USC.QuickConnect.to", directory, true},
      {"usc.quickconnect.to:443", directory, true},
      {"quickconnect.to.evil.example", directory, false},
      {"evilquickconnect.to", directory, false},
      {"evil.example", directory, false},
      {"usc.quickconnect.to/steal", directory, false},
      {"user@usc.quickconnect.to", directory, false},
      {"usc.quickconnect.to?x=1", directory, false},
      {"", directory, false},
      {"127.0.0.1:5555", loopback, true},
      {"127.0.0.2:4321", loopback, false},
      {"localhost:4321", loopback, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDirectorySite(c.site, c.directory), c.accepted) << c.site;
  }
}

// A DiskStation known by its QuickConnect id only, with a directory of its own.
struct QuickConnectTest : AudioStationServiceTest {
  QuickConnectTest() {
    profile->hosts().clear();
    credentials().qcId = "my-nas";
    service->setQuickConnectDirectory(QUrl(directory.baseUrl()));
  }

  void TearDown() override {
    AudioStationServiceTest::TearDown();
    EXPECT_TRUE(directory.problems().isEmpty()) << directory.problems().join("\n").toStdString();
  }

  QuickConnectServer reachableStation() {
    // LAN: the fake DiskStation; WAN and relay: loopback addresses where nothing listens.
    return {"127.0.0.1", "127.0.0.2", server.http().port(), "127.0.0.3", 9, std::nullopt, directory.host()};
  }

  FakeQuickConnectServer directory;
};

TEST_F(QuickConnectTest, SignsInThroughTheAddressesTheDirectoryGives) {
  directory.serverInfo("my-nas", FakeQuickConnectServer::connectedReply(reachableStation()));

  signIn();

  const QString port = QString::number(server.http().port());
  EXPECT_EQ(urlsOf(profile->hosts()),
            (QStringList{"http://127.0.0.1:" + port + "/", "http://127.0.0.2:" + port + "/", "http://127.0.0.3:9/"}));
  EXPECT_EQ(service->currentHostIndex(), 0);
  EXPECT_EQ(server.http().countOf("/webman/pingpong.cgi"), 1);
  EXPECT_EQ(credentials().audioStationToken->sid, "sid-1");
  const QList<Json> commands = directory.commands();
  ASSERT_EQ(commands.size(), 1);
  EXPECT_EQ(commands.first().dump(),
            R"({"version":"1","id":"dsm","serverID":"my-nas","get_ca_fingerprints":true,"command":"get_server_info"})");

  // Resolving again finds the same addresses and adds none.
  EXPECT_TRUE(run(service->resolveQuickConnect()));
  EXPECT_EQ(profile->hosts().size(), 3);
}

TEST_F(QuickConnectTest, FollowsSitesAndAsksForATunnelWithoutRelay) {
  FakeQuickConnectServer regional;
  QuickConnectServer withoutRelay = reachableStation();
  withoutRelay.relayIp.reset();
  withoutRelay.controlHost = regional.host();
  QuickConnectServer tunnelled = reachableStation();
  tunnelled.relayPort = 10;
  directory.serverInfo("my-nas", FakeQuickConnectServer::sitesReply({regional.host()}));
  regional.serverInfo("my-nas", FakeQuickConnectServer::connectedReply(withoutRelay));
  regional.tunnel("my-nas", FakeQuickConnectServer::connectedReply(tunnelled));

  const auto info = run(service->lookupQuickConnect("my-nas"));

  ASSERT_TRUE(info);
  EXPECT_EQ(info->relayUrl, "http://127.0.0.3:10/");
  EXPECT_EQ(directory.commands().size(), 1);
  ASSERT_EQ(regional.commands().size(), 2);
  EXPECT_EQ(regional.commands()[1].dump(),
            R"({"command":"request_tunnel","id":"dsm","version":"1","serverID":"my-nas","platform":"Linux"})");
  EXPECT_TRUE(regional.problems().isEmpty()) << regional.problems().join("\n").toStdString();
}

TEST_F(QuickConnectTest, SiteHopsStopAfterThreeAndNeverLeaveTheDomain) {
  directory.serverInfo("my-nas", FakeQuickConnectServer::sitesReply({directory.host()}));
  directory.serverInfo("elsewhere", FakeQuickConnectServer::sitesReply({"evil.example", directory.host()}));

  EXPECT_FALSE(run(service->lookupQuickConnect("my-nas")));
  EXPECT_EQ(directory.commands().size(), 4);

  directory.http().clearRequests();
  EXPECT_FALSE(run(service->lookupQuickConnect("elsewhere")));
  EXPECT_EQ(directory.commands().size(), 1);
}

TEST_F(QuickConnectTest, AnUnknownIdOrATunnelWithoutServerAddsNoHost) {
  QuickConnectServer withoutRelay = reachableStation();
  withoutRelay.relayIp.reset();
  directory.serverInfo("my-nas", FakeQuickConnectServer::connectedReply(withoutRelay));
  directory.tunnel("my-nas", Json::parse(R"({"command":"request_tunnel","errno":0,"version":1})"));

  EXPECT_FALSE(run(service->login()));
  EXPECT_TRUE(profile->hosts().isEmpty());
  EXPECT_TRUE(server.requestsOf("SYNO.API.Auth").isEmpty());

  credentials().qcId = "no-such-nas";
  EXPECT_FALSE(run(service->login()));
  // The unknown id names no control host: no tunnel request is sent.
  EXPECT_EQ(directory.commands().last()["serverID"], "no-such-nas");
  EXPECT_EQ(directory.commands().last()["command"], "get_server_info");
}

TEST_F(QuickConnectTest, CertificateErrorsAreNeverIgnored) {
  QFile certificate(QStringLiteral(LIRAFON_FIXTURES_DIR "/audiostation/self_signed_test_cert.pem"));
  QFile key(QStringLiteral(LIRAFON_FIXTURES_DIR "/audiostation/self_signed_test_key.pem"));
  ASSERT_TRUE(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
  configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
  QSslServer untrusted;
  untrusted.setSslConfiguration(configuration);
  int handshakes = 0;
  QObject::connect(&untrusted, &QSslServer::startedEncryptionHandshake, [&] { ++handshakes; });
  ASSERT_TRUE(untrusted.listen(QHostAddress::LocalHost));
  service->setQuickConnectDirectory(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(untrusted.serverPort())));

  EXPECT_FALSE(run(service->lookupQuickConnect("my-nas")));
  EXPECT_EQ(handshakes, 1);
}

}  // namespace
}  // namespace lirafon
