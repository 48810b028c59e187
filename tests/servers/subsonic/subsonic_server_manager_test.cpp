#include <QCoreApplication>

#include "servers/server_manager.h"
#include "subsonic_service_fixture.h"

namespace lirafon {
namespace {

// The factory's SubsonicService on the manager's own server client signs in, and the keep-alive
// pass leaves it alone.
TEST_F(SubsonicServiceTest, ThroughTheServerManager) {
  ServerManager manager;
  manager.attachRegistry(registry);
  const std::shared_ptr<MusicService> managed = manager.serviceFor(profile);
  ASSERT_TRUE(std::dynamic_pointer_cast<SubsonicService>(managed));
  EXPECT_TRUE(run(managed->login()));
  EXPECT_TRUE(managed->connected());
  EXPECT_EQ(server.countOf("ping"), 1);

  manager.runKeepAlivePass();
  QCoreApplication::processEvents();
  EXPECT_EQ(server.countOf("ping"), 1);

  server.answerError("getPlaylists", 41, "Token authentication not supported");
  try {
    run(managed->getPlaylists());
    FAIL() << "the error envelope is thrown";
  } catch (const RequestError& error) {
    EXPECT_TRUE(error.hasErrorType(MSExceptionType::unsupportedAuthenticationMethod));
  }
}

}  // namespace
}  // namespace lirafon
