#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

#include "core/json_decode.h"
#include "core/registry/server_registry.h"
#include "servers/http_client.h"
#include "servers/navidrome/navidrome_interceptor.h"
#include "servers/navidrome/navidrome_service.h"
#include "servers/token_refresh_interceptor.h"
#include "support/fake_navidrome_server.h"
#include "support/task_outcome.h"

namespace lirafon {

using testing::run;

// A recorded-shape answer of tests/fixtures/navidrome.
inline QByteArray navidromeFixture(const QString& name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/navidrome/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("missing fixture " + name.toStdString());
  }
  return file.readAll();
}

inline OrderedJson navidromeFixtureJson(const QString& name) {
  return decodeJson(navidromeFixture(name).toStdString());
}

// The service with its token expiry open to the tests.
class TestNavidromeService : public NavidromeService {
 public:
  using NavidromeService::NavidromeService;
  using MusicService::setTokenExpiry;
};

// A NavidromeService of alice against a fake Navidrome server, on a client whose chain is the
// server client's as far as this kind goes: the token refresh, then the Navidrome interceptor.
class NavidromeServiceTest : public ::testing::Test {
 public:
  NavidromeServiceTest() : registry("device-id", "Lirafon", "1.0.0", "Linux", "test-host"), server("alice", "wonder&land") {
    client.setConnectTimeout(std::chrono::milliseconds(3000));
    client.setTransferTimeout(std::chrono::milliseconds(5000));
    client.addInterceptor(std::make_shared<TokenRefreshInterceptor>([this] { ++tokenExpiredNotices; },
                                                                    client.connectTimeout(), client.transferTimeout()));
    client.addInterceptor(std::make_shared<NavidromeInterceptor>());
    profile = profileOn({server.baseUrl()});
    registry.addServer(profile, true);
    service = std::make_shared<TestNavidromeService>(profile, client);
  }

  void TearDown() override {
    EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString();
  }

  static std::shared_ptr<ServerProfile> profileOn(const QStringList& hosts) {
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = "alice";
    credentials.password = "wonder&land";
    init.credentials.push_back(credentials);
    for (const QString& host : hosts) {
      init.hosts.append(HostInfo{host, true});
    }
    init.serverType = MusicServerType::navidrome;
    return ServerProfile::create(std::move(init));
  }


  void signIn() { ASSERT_TRUE(run(service->login())); }

  // The query members of a request as "name=value" (a bare member as its name), the Subsonic
  // authentication members collapsed to "auth".
  static QStringList queryShape(const testing::ReceivedRequest& request) {
    static const QStringList authNames{"u", "t", "s", "f", "v", "c"};
    QStringList shape;
    for (const QString& member : request.rawQuery.split('&', Qt::SkipEmptyParts)) {
      const QString name = QUrl::fromPercentEncoding(member.section('=', 0, 0).toUtf8());
      if (authNames.contains(name)) {
        if (name == "u") {
          shape.append("auth");
        }
        continue;
      }
      shape.append(QUrl::fromPercentEncoding(member.toUtf8()));
    }
    return shape;
  }

  QStringList lastQueryShape(const QString& path) {
    const QList<testing::ReceivedRequest> requests = server.requestsTo(path);
    return requests.isEmpty() ? QStringList{"no request"} : queryShape(requests.last());
  }

  ServerRegistry registry;
  testing::FakeNavidromeServer server;
  HttpClient client;
  int tokenExpiredNotices = 0;
  std::shared_ptr<ServerProfile> profile;
  std::shared_ptr<TestNavidromeService> service;
};

}  // namespace lirafon
