#include <gtest/gtest.h>

#include "servers/date_functions.h"
#include "servers/http_client.h"
#include "servers/music_service_factory.h"
#include "servers/sort_words.h"
#include "servers/unavailable_kind_service.h"
#include "server_fixture.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeHttpServer;
using testing::outcomeOf;

struct KindTableTest : ::testing::Test {
  std::unique_ptr<ServerRegistry> registry = testing::makeRegistry();
  FakeHttpServer server;
  HttpClient client;

  std::shared_ptr<MusicService> serviceOf(MusicServerType kind) {
    return createMusicService(testing::addProfile(*registry, kind, {server.baseUrl()}), client);
  }
};

TEST_F(KindTableTest, DefaultsCompleteAtOnceWithoutARequest) {
  for (const MusicServerType kind : {MusicServerType::subsonic, MusicServerType::navidrome,
                                     MusicServerType::jellyfin, MusicServerType::emby,
                                     MusicServerType::audioStation}) {
    const auto service = serviceOf(kind);
    EXPECT_TRUE(QCoro::waitFor(service->getMetadataAgents()).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(service->getMetadataMatches("agent", "1")).isEmpty());
    EXPECT_FALSE(QCoro::waitFor(service->applyMetadataMatch("guid", "1", "name")));
  }
  QCoro::waitFor(serviceOf(MusicServerType::audioStation)->scrobble("song", true, 1700000000000));

  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KindTableTest, OperationsTheKindDoesNotCarryFailBeforeAnyRequest) {
  const auto subsonicDelete = outcomeOf(serviceOf(MusicServerType::subsonic)->deleteItems({"1"}));
  const auto unavailable = std::make_shared<UnavailableKindService>(
      MusicServerType::plex, testing::addProfile(*registry, MusicServerType::plex, {server.baseUrl()}), client);
  const auto unbuilt = outcomeOf(unavailable->getPlaylists());

  ASSERT_TRUE(subsonicDelete.errorAs<NotImplementedError>());
  EXPECT_STREQ(subsonicDelete.errorAs<NotImplementedError>()->what(), "UnimplementedError");
  ASSERT_TRUE(unbuilt.errorAs<NotImplementedError>());
  EXPECT_TRUE(QString(unbuilt.errorAs<NotImplementedError>()->what()).startsWith("plex"));
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KindTableTest, SubsonicListsSongsUnlessInLegacyAuthentication) {
  const auto subsonic = serviceOf(MusicServerType::subsonic);
  const auto jellyfin = serviceOf(MusicServerType::jellyfin);

  EXPECT_TRUE(subsonic->supportsSongListing());
  subsonic->currentCredentials()->legacyAuth = true;
  EXPECT_FALSE(subsonic->supportsSongListing());
  jellyfin->currentCredentials()->legacyAuth = true;
  EXPECT_TRUE(jellyfin->supportsSongListing());
}

TEST_F(KindTableTest, ServerRequestsGoToTheCurrentHostWithTheKindsAuthentication) {
  ServerCredentials signedIn = testing::credentials("bob", "x");
  signedIn.token = "tok";
  auto profile = testing::addProfile(*registry, MusicServerType::emby, {"http://a/", "http://b/"}, signedIn);
  UnavailableKindService service(MusicServerType::emby, profile, client);
  service.setCurrentHostIndex(1);

  const HttpRequest request = service.serverRequest("Items", {{"Recursive", "true"}});

  EXPECT_EQ(request.fullUrl().toString(), "http://b/Items?Recursive=true");
  EXPECT_TRUE(request.headers.value("authorization")->endsWith("Token=\"tok\""));
  EXPECT_EQ(request.extras.type, "emby");
  EXPECT_EQ(request.extras.authHeaderNames, QStringList{"authorization"});
  EXPECT_TRUE(service.isDirectMode() == profile->directMode);
}

TEST(SortWordsTest, WordsPerKind) {
  EXPECT_EQ(sortWordOf(MusicServerType::jellyfin, Sort::recentPlay), "DatePlayed");
  EXPECT_EQ(sortWordOf(MusicServerType::emby, Sort::oftenPlay), "PlayCount");
  EXPECT_EQ(sortWordOf(MusicServerType::subsonic, Sort::productionYear), "newest");
  EXPECT_EQ(sortWordOf(MusicServerType::navidrome, Sort::starTime), "starredAt");
  EXPECT_EQ(sortWordOf(MusicServerType::audioStation, Sort::artist), "display_artist");
  EXPECT_EQ(sortWordOf(MusicServerType::plex, Sort::artist) + sortOrderWordOf(MusicServerType::plex, ListSortOrder::desc),
            "artist.titleSort:desc");
  EXPECT_EQ(sortWordOf(MusicServerType::plex, Sort::id), "id");
  EXPECT_EQ(sortOrderWordOf(MusicServerType::navidrome, ListSortOrder::asc), "ASC");
  EXPECT_EQ(sortOrderWordOf(MusicServerType::emby, ListSortOrder::desc), "Descending");
  EXPECT_EQ(sortOrderWordOf(MusicServerType::subsonic, ListSortOrder::desc), "");
  EXPECT_EQ((SortOption{Sort::album, true}).order(), ListSortOrder::desc);
  EXPECT_EQ((SortOption{Sort::album, false}), (SortOption{Sort::album, false}));
  EXPECT_NE((SortOption{Sort::album, false}), (SortOption{Sort::album, true}));
}

TEST(PageResultTest, TellsTheLastPage) {
  EXPECT_TRUE((PageResult<int>{{}, std::nullopt, 1, 500}).isLastPage());
  EXPECT_TRUE((PageResult<int>{{1, 2}, std::nullopt, 1, 0}).isLastPage());
  EXPECT_TRUE((PageResult<int>{{1}, std::nullopt, 1, 2}).isLastPage());
  EXPECT_TRUE((PageResult<int>{{1, 2}, 4, 2, 2}).isLastPage());
  EXPECT_FALSE((PageResult<int>{{1, 2}, 5, 2, 2}).isLastPage());
  EXPECT_FALSE((PageResult<int>{{1, 2}, std::nullopt, 1, 2}).isLastPage());
}

TEST(DateFunctionsTest, ParsesIsoTextsIntoLocalOrUtcTime) {
  const auto utc = parseLocalDateTime(QString("2024-03-01T10:20:30.1234567Z"));
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(utc->toUTC(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 123), Qt::UTC));
  const auto local = parseLocalDateTime(QString("2024-03-01 10:20:30"));
  ASSERT_TRUE(local);
  EXPECT_EQ(*local, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::LocalTime));
  const auto asUtc = parseUtcDateTime(QString("2024-03-01T10:20:30"));
  ASSERT_TRUE(asUtc);
  EXPECT_EQ(asUtc->timeSpec(), Qt::UTC);
  EXPECT_EQ(*asUtc, *local);
  EXPECT_FALSE(parseLocalDateTime(std::nullopt));
  EXPECT_FALSE(parseLocalDateTime(QString("not a date")));
  EXPECT_FALSE(parseUtcDateTime(QString("")));
  const QDateTime utcTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  EXPECT_EQ(toLocalDateTime(utcTime).timeSpec(), Qt::LocalTime);
  EXPECT_EQ(toLocalDateTime(utcTime), utcTime);
}

}  // namespace
}  // namespace lirafon
