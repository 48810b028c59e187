#include <gtest/gtest.h>

#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "support/fake_jellyfin_server.h"
#include "road_session.h"

namespace lirafon {
namespace {

using testing::RoadSession;

struct MediaBrowserKind {
  MusicServerType kind;
  const char* product;
};

class MediaBrowserRoadTest : public ::testing::TestWithParam<MediaBrowserKind> {
 protected:
  void SetUp() override {
    QString problem;
    ASSERT_TRUE(road_.start(&problem)) << problem.toStdString();
  }

  RoadSession road_;
};

// Jellyfin and Emby: sign in through the page, the home page fills, all songs list the server's.
TEST_P(MediaBrowserRoadTest, SignInHomeAndSongs) {
  // The identity this installation sends, as the server will check it.
  const ServerRegistry& registry = *appSettings().serverRegistry();
  testing::FakeJellyfinServer server(GetParam().product, "alice", "s3cret",
                                     {registry.clientName, registry.deviceName, registry.deviceId,
                                      registry.clientVersion});

  road_.signInAndWaitForTheLibrary(GetParam().kind, {{LoginField::hostAddress, server.baseUrl()},
                                                     {LoginField::username, "alice"},
                                                     {LoginField::password, "s3cret"}});
  ASSERT_FALSE(HasFatalFailure());
  road_.waitForHomeAlbums();
  const QStringList titles = road_.openAllSongs();
  EXPECT_EQ(titles.size(), server.library().songs.size());
  for (const auto& song : server.library().songs) {
    EXPECT_TRUE(titles.contains(QString::fromStdString(song.value("Name", std::string()))));
  }
  EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, MediaBrowserRoadTest,
                         ::testing::Values(MediaBrowserKind{MusicServerType::jellyfin, "Jellyfin"},
                                           MediaBrowserKind{MusicServerType::emby, "Emby"}),
                         [](const ::testing::TestParamInfo<MediaBrowserKind>& info) {
                           return std::string(info.param.product);
                         });

}  // namespace
}  // namespace lirafon
