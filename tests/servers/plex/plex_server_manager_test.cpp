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

  // The pass's ping holds the service while it runs; the test ends only after it, so that no
  // answer reaches a fixture that is gone.
  const int rootRequests = media.countOf("/");
  const long idleHolders = managed.use_count();
  manager.runKeepAlivePass();
  QEventLoop pinged;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &pinged, [&] {
    if (managed.use_count() == idleHolders) {
      pinged.quit();
    }
  });
  check.start(0);
  QTimer::singleShot(5000, &pinged, &QEventLoop::quit);
  pinged.exec();
  EXPECT_EQ(managed.use_count(), idleHolders) << "the keep-alive ping ended";
  EXPECT_EQ(media.countOf("/"), rootRequests + 1) << "a connected Plex service is kept alive";
  EXPECT_TRUE(managed->connected());
  EXPECT_EQ(account.signInCount(), 0);
}

}  // namespace
}  // namespace lirafon
