/*
 * Gives the Subsonic service tests a signed-in setup: a fake server, an HTTP client with the
 * Subsonic interceptor, and a profile that joins them in one service. A test registers answers by
 * method name, runs a call on the service and then checks the recorded requests through
 * queryShapeOf. After each test TearDown also fails it if the server noted an authentication
 * problem.
 */
#pragma once

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/registry/server_registry.h"
#include "servers/http_client.h"
#include "servers/subsonic/subsonic_interceptor.h"
#include "servers/subsonic/subsonic_service.h"
#include "subsonic_fixtures.h"
#include "support/fake_subsonic_server.h"
#include "support/task_outcome.h"

namespace lirafon {

using testing::run;

// A SubsonicService signed in as alice against a fake Subsonic server, on a client that runs
// the Subsonic interceptor.
class SubsonicServiceTest : public ::testing::Test {
 public:
  // The password holds characters that need escaping in a query, so wrong encoding shows up as an
  // authentication problem.
  SubsonicServiceTest()
      : registry("device-id", "Lirafon", "1.0.0", "Linux", "test-host"),
        server("alice", "s3cret&=é") {
    client.addInterceptor(std::make_shared<SubsonicInterceptor>());
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = "alice";
    credentials.password = "s3cret&=é";
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{server.baseUrl(), true}};
    init.serverType = MusicServerType::subsonic;
    profile = ServerProfile::create(std::move(init));
    registry.addServer(profile, true);
    service = std::make_shared<SubsonicService>(profile, client);
  }

  void TearDown() override { EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString(); }


  void answerFixture(const QString& method, const QString& fixture) {
    server.answerRaw(method, testing::FakeSubsonicServer::xml(subsonicFixture(fixture)));
  }

  // The names of the query members of the last request to `method`, the authentication members
  // collapsed to "auth".
  QStringList queryShapeOf(const QString& method) {
    const QList<testing::ReceivedRequest> requests = server.requestsTo(method);
    if (requests.isEmpty()) {
      // Shows up readably in a failed comparison, and keeps last() from being called on an empty
      // list.
      return {"no request"};
    }
    return queryShape(requests.last());
  }

  static QStringList queryShape(const testing::ReceivedRequest& request) {
    static const QStringList authNames{"u", "v", "c", "s", "t", "p"};
    QStringList shape;
    for (const auto& [name, value] : request.query) {
      if (authNames.contains(name)) {
        // "u" alone marks the place of the whole group, so token and password sign-in give the
        // same shape: query=x, u, t, s becomes {"query=x", "auth"}.
        if (name == "u") {
          shape.append("auth");
        }
        continue;
      }
      shape.append(name + "=" + value);
    }
    return shape;
  }

  ServerRegistry registry;
  testing::FakeSubsonicServer server;
  HttpClient client;
  std::shared_ptr<ServerProfile> profile;
  std::shared_ptr<SubsonicService> service;
};

}  // namespace lirafon
