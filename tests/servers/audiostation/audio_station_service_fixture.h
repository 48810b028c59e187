/*
 * Provides JSON fixture loaders and a test class that joins a fake server, an HTTP client, a
 * registry, a profile and the service under test. GoogleTest builds a new object for each test, so
 * sessions and recorded calls do not carry over. A test usually signs in, calls the service, then
 * inspects the shared credentials or the calls the server recorded.
 */
#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

#include "core/json_decode.h"
#include "core/registry/server_registry.h"
#include "servers/audiostation/audio_station_interceptor.h"
#include "servers/audiostation/audio_station_service.h"
#include "servers/http_client.h"
#include "servers/token_refresh_interceptor.h"
#include "support/fake_audiostation_server.h"
#include "support/task_outcome.h"

namespace lirafon {

using testing::run;

// A small answer of tests/fixtures/audiostation.
inline OrderedJson audioStationFixture(const QString& name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/audiostation/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    // Names the file in the failure, where decoding an unopened file would only give a parse
    // error.
    throw std::runtime_error("missing fixture " + name.toStdString());
  }
  return decodeJson(file.readAll().toStdString());
}

inline OrderedJson audioStationFixtureData(const QString& name) {
  return audioStationFixture(name).at("data");
}

// An AudioStationService of alice against a fake DiskStation, on a client that runs the token
// refresh and the Audio Station interceptor as the server client does.
class AudioStationServiceTest : public ::testing::Test {
 public:
  AudioStationServiceTest()
      : registry("device-id", "Lirafon", "1.0.0", "Linux", "test-host"), server("alice", "s3cret&=é") {
    client.addInterceptor(std::make_shared<TokenRefreshInterceptor>(nullptr, std::nullopt, std::nullopt));
    client.addInterceptor(std::make_shared<AudioStationInterceptor>());
    profile = makeProfile({server.baseUrl()});
    registry.addServer(profile, true);
    // Set after addServer, so adding the profile is not counted and registrySaves holds only later
    // changes.
    registry.onChanged = [this] { ++registrySaves; };
    // Service and test share one profile, which is why tests can alter the password or the hosts
    // after this point and have the service use them.
    service = std::make_shared<AudioStationService>(profile, client);
  }

  void TearDown() override {
    // Covers only this fixture's server; a test that starts another one has to check its problems
    // itself.
    EXPECT_TRUE(server.problems().isEmpty()) << server.problems().join("\n").toStdString();
  }

  static std::shared_ptr<ServerProfile> makeProfile(const QStringList& hosts,
                                                    std::optional<QString> qcId = std::nullopt) {
    ServerProfileInit init;
    ServerCredentials credentials;
    // User name and password must match those given to the fake server in the constructor, or
    // sign-in is refused.
    credentials.username = "alice";
    credentials.password = "s3cret&=é";
    credentials.qcId = std::move(qcId);
    init.credentials.push_back(credentials);
    for (const QString& host : hosts) {
      init.hosts.append(HostInfo{host, true});
    }
    init.serverType = MusicServerType::audioStation;
    return ServerProfile::create(std::move(init));
  }


  // A failed ASSERT here leaves only this helper, so the calling test still runs on.
  void signIn() { ASSERT_TRUE(run(service->login())); }

  ServerCredentials& credentials() { return *profile->currentCredentials(); }

  // The parameters of the last call of `method` of `api`; none when there was none.
  std::optional<testing::ApiCallParams> lastCall(const QString& api, const QString& method) {
    const auto calls = server.callsOf(api, method);
    if (calls.isEmpty()) {
      return std::nullopt;
    }
    return calls.last();
  }

  // Members are destroyed in reverse order, so the fixture releases its service before the client
  // and the server.
  ServerRegistry registry;
  testing::FakeAudioStationServer server;
  HttpClient client;
  std::shared_ptr<ServerProfile> profile;
  std::shared_ptr<AudioStationService> service;
  int registrySaves = 0;
};

}  // namespace lirafon
