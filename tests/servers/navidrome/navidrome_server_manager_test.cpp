/*
 * Drives a Navidrome service obtained from ServerManager against a fake HTTP server, from login
 * through one keep-alive pass to a failed album request.
 */
#include <QEventLoop>
#include <QTimer>

#include "navidrome_service_fixture.h"
#include "servers/server_manager.h"

namespace lirafon {
namespace {

// The factory's NavidromeService on the manager's own server client signs in, is kept alive,
// and the manager's chain maps its failures.
TEST_F(NavidromeServiceTest, ThroughTheServerManager) {
  ServerManager manager;
  manager.attachRegistry(registry);
  const std::shared_ptr<MusicService> managed = manager.serviceFor(profile);
  ASSERT_TRUE(std::dynamic_pointer_cast<NavidromeService>(managed));
  EXPECT_TRUE(run(managed->login()));
  EXPECT_TRUE(managed->connected());

  // The loop is connected before the pass starts, so the request can't slip by unseen. The timer
  // ends the wait after five seconds, and the count below then fails instead of the test hanging.
  QEventLoop received;
  QObject::connect(&server.http(), &testing::FakeHttpServer::requestReceived, &received, &QEventLoop::quit);
  QTimer::singleShot(5000, &received, &QEventLoop::quit);
  manager.runKeepAlivePass();
  received.exec();
  EXPECT_EQ(server.countOf("/api/keepalive/keepalive"), 1) << "a connected Navidrome service is kept alive";

  server.answerNative("GET", "/api/album/gone", testing::FakeAnswer::json(R"({"error":"data not found"})", 404));
  // Caught by hand because both the error type and the message, taken from the answer's "error"
  // member, are checked.
  try {
    run(managed->getAlbum("gone"));
    FAIL() << "the error answer is thrown";
  } catch (const RequestError& error) {
    EXPECT_TRUE(error.hasErrorType(MSExceptionType::unknown));
    EXPECT_EQ(error.message, "data not found");
  }
}

}  // namespace
}  // namespace lirafon
