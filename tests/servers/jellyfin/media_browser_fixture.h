#pragma once

#include <QFile>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <ostream>
#include <stdexcept>

#include "core/records/json_reader.h"
#include "core/registry/server_registry.h"
#include "servers/http_client.h"
#include "servers/jellyfin/media_browser_service.h"
#include "servers/music_service_factory.h"
#include "servers/token_refresh_interceptor.h"
#include "support/fake_jellyfin_server.h"
#include "support/task_outcome.h"

namespace lirafon {

using testing::run;

// A recorded-shape item of tests/fixtures/jellyfin.
inline OrderedJson jellyfinFixture(const QString& name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/jellyfin/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("missing fixture " + name.toStdString());
  }
  return OrderedJson::parse(file.readAll().toStdString());
}

inline QString productOf(MusicServerType kind) {
  return kind == MusicServerType::emby ? QStringLiteral("Emby") : QStringLiteral("Jellyfin");
}

// gtest prints the kind by name.
inline void PrintTo(MusicServerType kind, std::ostream* out) {
  *out << enumName(kind).toStdString();
}

inline std::string kindName(const ::testing::TestParamInfo<MusicServerType>& info) {
  return productOf(info.param).toStdString();
}

// A service of the parameter's kind, made by the factory, for alice on a fake server of that
// kind, on a client with the token refresh in front as the server client has it. Not signed in
// until `signIn`.
class MediaBrowserTest : public ::testing::TestWithParam<MusicServerType> {
 public:
  MediaBrowserTest()
      : registry("device-id-24", "Lirafon", "1.2.3", "MacBookPro", "studio-mac"),
        server(productOf(GetParam()), "alice", "s3cret", {"Lirafon", "studio-mac", "device-id-24", "1.2.3"}) {
    client.addInterceptor(std::make_shared<TokenRefreshInterceptor>([] {}, std::nullopt, std::nullopt));
    registry.onChanged = [this] { ++registryChanges; };
    useHosts({server.baseUrl()});
  }

  void TearDown() override { EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString(); }

  // A new profile and service on these hosts.
  void useHosts(const QStringList& hosts) {
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = "alice";
    credentials.password = "s3cret";
    init.credentials.push_back(credentials);
    for (const QString& host : hosts) {
      init.hosts.append(HostInfo{host, true});
    }
    init.serverType = GetParam();
    profile = ServerProfile::create(std::move(init));
    registry.addServer(profile, true);
    registryChanges = 0;
    service = std::static_pointer_cast<MediaBrowserService>(createMusicService(profile, client));
  }

  bool isEmby() const { return GetParam() == MusicServerType::emby; }

  void signIn() {
    ASSERT_TRUE(run(service->login()));
    server.http().clearRequests();
    registryChanges = 0;
  }


  // The last request the server got.
  testing::ReceivedRequest lastRequest() const {
    return server.requests().isEmpty() ? testing::ReceivedRequest{} : server.requests().last();
  }

  // "name=value" of every query member of a request, in order.
  static QStringList queryOf(const testing::ReceivedRequest& request) {
    QStringList members;
    for (const auto& [name, value] : request.query) {
      members.append(name + "=" + value);
    }
    return members;
  }

  ServerRegistry registry;
  testing::FakeJellyfinServer server;
  HttpClient client;
  std::shared_ptr<ServerProfile> profile;
  std::shared_ptr<MediaBrowserService> service;
  int registryChanges = 0;
};

}  // namespace lirafon
