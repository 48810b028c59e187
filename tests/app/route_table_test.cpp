#include "app/routes/route_table.h"

#include <gtest/gtest.h>

#include "app/routes/route_query.h"
#include "core/records/stored_value.h"

namespace lirafon {
namespace {

struct RouteCase {
  QString location;
  QString pattern;
  std::optional<QString> name;
  RouteParameters arguments;
};

TEST(RouteTableTest, EveryPathOfTheTableMatchesWithItsParameters) {
  const QList<RouteCase> cases = {
      {"/", "/", "/", {}},
      {"/downloads", "/downloads", "downloads", {}},
      {"/search", "/search", std::nullopt, {}},
      {"/search/", "/search", std::nullopt, {}},
      {"/search/jazz%20night", "/search/:keyword", std::nullopt, {{"keyword", "jazz night"}}},
      {"/search/周杰伦", "/search/:keyword", std::nullopt, {{"keyword", "周杰伦"}}},
      {"/search/AC%2FDC", "/search/:keyword", std::nullopt, {{"keyword", "AC/DC"}}},
      {"/songs?type=all_music&pageTitle=All&pageSubTitle=&id=", "/songs", "songs",
       {{"type", "all_music"}, {"pageTitle", "All"}, {"pageSubTitle", ""}, {"id", ""}}},
      {"/albums", "/albums", "albums", {}},
      {"/artists", "/artists", "artists", {}},
      {"/settings", "/settings", "settings", {}},
      {"/settings/theme", "/settings/theme", "themeSettings", {}},
      {"/settings/storage", "/settings/storage", std::nullopt, {}},
      {"/settings/feedback", "/settings/feedback", std::nullopt, {}},
      {"/settings/about", "/settings/about", std::nullopt, {}},
      {"/settings/developer", "/settings/developer", std::nullopt, {}},
      {"/settings/gesture", "/settings/gesture", std::nullopt, {}},
      {"/settings/custom_api", "/settings/custom_api", std::nullopt, {}},
      {"/settings/custom_content", "/settings/custom_content", std::nullopt, {}},
      {"/settings/audio_quality", "/settings/audio_quality", std::nullopt, {}},
      {"/settings/theme/lyric", "/settings/theme/lyric", std::nullopt, {}},
      {"/settings/theme/custom_background", "/settings/theme/custom_background", std::nullopt, {}},
      {"/settings/transform/auto_download", "/settings/transform/auto_download", std::nullopt, {}},
      {"/settings/lyrics", "/settings/lyrics", std::nullopt, {}},
      {"/settings/helps", "/settings/helps", std::nullopt, {}},
      {"/settings/helps/shortcuts", "/settings/helps/shortcuts", std::nullopt, {}},
      {"/settings/host", "/settings/host", std::nullopt, {}},
      {"/settings/host/edit?url=http%3A%2F%2Fnas%3A4533", "/settings/host/edit", "settings/host/edit",
       {{"url", "http://nas:4533"}}},
      {"/settings/replay_gain", "/settings/replay_gain", std::nullopt, {}},
      {"/settings/long_audio", "/settings/long_audio", std::nullopt, {}},
      {"/settings/personalization", "/settings/personalization", std::nullopt, {}},
      {"/song_info?id=s1", "/song_info", std::nullopt, {{"id", "s1"}}},
      {"/lyrics_info?id=s2", "/lyrics_info", std::nullopt, {{"id", "s2"}}},
      {"/artist_info?_id=a1&name=Ann", "/artist_info", std::nullopt, {{"_id", "a1"}, {"name", "Ann"}}},
      {"/http_info", "/http_info", std::nullopt, {}},
      {"/duplicate_detection?_id=a1", "/duplicate_detection", std::nullopt, {{"_id", "a1"}}},
      {"/duplicate_detail?songIds=1,2,3", "/duplicate_detail", std::nullopt, {{"songIds", "1,2,3"}}},
      {"/unorganized_detail?_id=a1", "/unorganized_detail", std::nullopt, {{"_id", "a1"}}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.location.toStdString());
    const std::optional<RouteMatch> match = matchRoute(c.location);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->pattern, c.pattern);
    EXPECT_EQ(match->name, c.name);
    EXPECT_EQ(match->location, c.location);
    EXPECT_EQ(match->arguments(), c.arguments);
  }
  EXPECT_EQ(appRoutes().size(), cases.size() - 3) << "every route of the table has a case";
}

TEST(RouteTableTest, UnknownLocationsMatchNothing) {
  for (const QString location : {"", "songs", "/song", "/settings/unknown", "/search/a/b", "/SONGS"}) {
    EXPECT_FALSE(matchRoute(location)) << location.toStdString();
  }
}

TEST(RouteTableTest, SongListsAreKeyedByTheirFullLocation) {
  const QString first = "/songs?type=song_list&pageTitle=A&id=1";
  const QString second = "/songs?type=song_list&pageTitle=B&id=2";
  EXPECT_EQ(matchRoute(first)->pageKey, first);
  EXPECT_NE(matchRoute(first)->pageKey, matchRoute(second)->pageKey);
  EXPECT_EQ(matchRoute("/albums?x=1")->pageKey, "/albums");
  EXPECT_EQ(matchRoute("/search/a")->pageKey, matchRoute("/search/b")->pageKey);
}

TEST(RouteTableTest, QueryValuesSurviveTheirLocation) {
  const RouteParameters query = {{"pageTitle", "Rock & Roll = 100% #1 + more"}, {"type", "歌单"}, {"id", ""}};
  const QString location = locationWithQuery("/songs", query);
  EXPECT_EQ(matchRoute(location)->queryParameters, query);
  EXPECT_EQ(locationWithQuery("/albums", {}), "/albums");
}

TEST(RouteTableTest, NamedRoutesBuildTheirLocation) {
  EXPECT_EQ(locationOfNamedRoute("themeSettings"), "/settings/theme");
  EXPECT_EQ(locationOfNamedRoute("settings/host/edit", {{"url", "http://a"}}), "/settings/host/edit?url=http%3A%2F%2Fa");
  EXPECT_FALSE(locationOfNamedRoute("nowhere"));
}

TEST(RouteQueryTest, ArtistFieldsReadWithTheirDefaults) {
  ArtistEntity written;
  written.id = "a1";
  written.name = "Ann & Co";
  written.albumCount = 4;
  written.songCount = 12;
  written.rating = 3;
  written.size = 1.5;
  written.indexType = "A";
  written.starred = QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
  const ArtistEntity read = artistFromRouteQuery(matchRoute(locationWithQuery("/artist_info", routeQueryOf(written.toStringMap())))->queryParameters);
  EXPECT_EQ(read.id, written.id);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.albumCount, 4);
  EXPECT_EQ(read.songCount, 12);
  EXPECT_EQ(read.playCount, std::nullopt);
  EXPECT_EQ(read.rating, 3);
  EXPECT_EQ(read.size, 1.5);
  EXPECT_EQ(read.indexType, "A");
  EXPECT_EQ(read.starred, written.starred);
  EXPECT_EQ(read.playDate, std::nullopt);
  EXPECT_EQ(read.biography, std::nullopt);

  const ArtistEntity bare = artistFromRouteQuery({{"song_count", " "}, {"rating", "x"}, {"starred", "yesterday"}});
  EXPECT_EQ(bare.id, std::nullopt);
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.albumCount, 0);
  EXPECT_EQ(bare.songCount, std::nullopt);
  EXPECT_EQ(bare.rating, std::nullopt);
  EXPECT_EQ(bare.indexType, "#");
  EXPECT_EQ(bare.starred, std::nullopt);
}

TEST(RouteQueryTest, PageColorsAreDarkOnlyForTrue) {
  const PageColors colors = pageColorsFromRouteQuery(routeQueryOf(
      PageColors{.isDark = true, .backgroundColor = 0xFF102030, .titleColor = std::nullopt, .primaryColor = 0x80FFFFFF}.toMap()));
  EXPECT_TRUE(colors.isDark);
  EXPECT_EQ(colors.backgroundColor, 0xFF102030u);
  EXPECT_EQ(colors.titleColor, std::nullopt);
  EXPECT_EQ(colors.primaryColor, 0x80FFFFFFu);
  for (const RouteParameters& query : QList<RouteParameters>{{}, {{"isDark", "True"}}, {{"isDark", "1"}}}) {
    EXPECT_FALSE(pageColorsFromRouteQuery(query).isDark);
  }
  EXPECT_EQ(pageColorsFromRouteQuery({{"backgroundColor", ""}}).backgroundColor, std::nullopt);
}

TEST(RouteQueryTest, SongListAndDuplicateQueries) {
  const PageInfo info{.type = "song_list", .pageTitle = "Mine", .pageSubTitle = "", .id = "p1"};
  const PageInfo read = pageInfoFromRouteQuery(matchRoute(locationWithQuery("/songs", routeQueryOf(info)))->queryParameters);
  EXPECT_EQ(read.type, "song_list");
  EXPECT_EQ(read.pageTitle, "Mine");
  EXPECT_EQ(read.id, "p1");
  EXPECT_EQ(pageInfoFromRouteQuery({}).type, "");

  EXPECT_EQ(songIdsFromRouteQuery(matchRoute("/duplicate_detail?songIds=3,1,2")->queryParameters),
            QStringList({"3", "1", "2"}));
  EXPECT_EQ(songIdsFromRouteQuery(matchRoute("/duplicate_detail")->queryParameters), std::nullopt);
}

}  // namespace
}  // namespace lirafon
