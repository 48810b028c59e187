#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "servers/music_service_factory.h"
#include "servers/plex/plex_service.h"
#include "servers/server_manager.h"
#include "support/fake_plex_account_server.h"
#include "support/fake_plex_library.h"
#include "support/fake_plex_media_server.h"
#include "road_session.h"
#include "ui/login/login_choice_row.h"
#include "ui/login/login_page.h"
#include "ui/login/login_status_panel.h"
#include "ui/login/media_library_picker.h"

namespace lirafon {
namespace {

using testing::FakePlexAccountServer;
using testing::RoadSession;

// The identity this installation sends, as the account service and the media server check it.
testing::PlexClientIdentity identityOfThisInstallation() {
  const ServerRegistry& registry = *appSettings().serverRegistry();
  return {registry.deviceId, registry.clientName, registry.clientVersion, registry.device, registry.deviceName};
}

// The account service is the one address a user cannot type: it goes to the fake account
// service, and everything else is the program's own.
void signInToTheFakeAccountService(const QString& accountUrl) {
  ServerManager::instance().setServiceFactory(
      [accountUrl](std::shared_ptr<ServerProfile> profile, HttpClient& client) -> std::shared_ptr<MusicService> {
        if (profile->serverType == MusicServerType::plex) {
          return std::make_shared<PlexService>(std::move(profile), client, QUrl(accountUrl));
        }
        return createMusicService(std::move(profile), client);
      });
}

// The server picker the status panel shows after the account sign-in: clicks the server's row,
// then "Continue".
void chooseServer(RoadSession& road, const QString& name) {
  LoginPage* page = road.loginPage();
  ASSERT_NE(page, nullptr);
  MediaLibraryPicker* picker = nullptr;
  ASSERT_TRUE(RoadSession::waitUntil([page, &picker] {
    picker = qobject_cast<MediaLibraryPicker*>(page->statusPanel().content());
    return picker != nullptr && picker->isVisible();
  })) << "no server picker; the page says: " << page->model().message().value_or("").toStdString();
  const auto row = std::find_if(picker->rows().begin(), picker->rows().end(),
                                [&name](const LoginChoiceRow* candidate) { return candidate->title() == name; });
  ASSERT_NE(row, picker->rows().end()) << "the picker does not list " << name.toStdString();
  ASSERT_EQ(picker->rows().size(), 1) << "the account's player is listed as a server";
  QTest::mouseClick(*row, Qt::LeftButton);
  QTest::mouseClick(picker->continueButton(), Qt::LeftButton);
}

// Plex: sign in to the account on the page, choose its server, the home page fills, all songs
// list the server's.
TEST(PlexRoadTest, SignInChooseTheServerHomeAndSongs) {
  RoadSession road;
  QString problem;
  ASSERT_TRUE(road.start(&problem)) << problem.toStdString();
  FakePlexAccountServer account("alice", "s3cret", identityOfThisInstallation());
  testing::FakePlexMediaServer media("account-token", identityOfThisInstallation());
  testing::FakePlexLibrary library(media);
  account.setResources(
      FakePlexAccountServer::resource(
          "Attic", "server", true,
          FakePlexAccountServer::connection("127.0.0.1", media.http().port(), media.baseUrl().chopped(1), true)) +
      FakePlexAccountServer::resource("Living Room", "player", true, {}));
  signInToTheFakeAccountService(account.baseUrl());

  ASSERT_NO_FATAL_FAILURE(
      road.signIn(MusicServerType::plex, {{LoginField::username, "alice"}, {LoginField::password, "s3cret"}}));
  ASSERT_NO_FATAL_FAILURE(chooseServer(road, "Attic"));
  ASSERT_NO_FATAL_FAILURE(road.enterHome());
  ASSERT_NO_FATAL_FAILURE(road.waitForTheFirstSync());
  road.waitForHomeAlbums();
  const QStringList titles = road.openAllSongs();
  EXPECT_EQ(titles.size(), library.tracks().size());
  for (const auto& track : library.tracks()) {
    EXPECT_TRUE(titles.contains(track.title)) << track.title.toStdString();
  }
  EXPECT_TRUE(account.problems().isEmpty()) << account.problems().join("\n").toStdString();
  EXPECT_TRUE(media.problems().isEmpty()) << media.problems().join("\n").toStdString();
  EXPECT_TRUE(library.problems().isEmpty()) << library.problems().join("\n").toStdString();
}

}  // namespace
}  // namespace lirafon
