#include <QEventLoop>
#include <QTimer>

#include "plex_service_fixture.h"
#include "servers/server_manager.h"

namespace lirafon {
namespace {

// The factory's PlexService on the manager's own server client: a chosen server gets its
// address, is kept alive, and its lists come through the manager's chain.
TEST_F(PlexServiceTest, ThroughTheServerManager) {
  signIn();
  profile->hosts() = {};
  PlexResource attic;
  attic.name = "Attic";
  attic.owned = true;
  attic.provides = "server";
  // Its https address does not answer; the plain one inside the local network does.
  attic.connections = {PlexConnection{"https", "127.0.0.1", media.http().port(), "https://127.0.0.1:1", true}};
  profile->plexResources = QList<PlexResource>{attic};
  profile->selectedPlexResourceName = "Attic";
  media.answer("/playlists", testing::FakeAnswer::xml(plexFixture("playlists.xml")));

  ServerManager manager;
  manager.attachRegistry(registry);
  const std::shared_ptr<MusicService> managed = manager.serviceFor(profile);
  ASSERT_TRUE(std::dynamic_pointer_cast<PlexService>(managed));
  EXPECT_TRUE(run(managed->ping()));
  EXPECT_TRUE(managed->connected());
  EXPECT_EQ(managed->currentHostUrl(), media.baseUrl());
  EXPECT_EQ(run(managed->getPlaylists()).size(), 2);

  const int rootRequests = media.countOf("/");
  QEventLoop received;
  QObject::connect(&media.http(), &testing::FakeHttpServer::requestReceived, &received, &QEventLoop::quit);
  QTimer::singleShot(5000, &received, &QEventLoop::quit);
  manager.runKeepAlivePass();
  received.exec();
  EXPECT_EQ(media.countOf("/"), rootRequests + 1) << "a connected Plex service is kept alive";
  EXPECT_EQ(account.signInCount(), 0);
}

}  // namespace
}  // namespace lirafon
