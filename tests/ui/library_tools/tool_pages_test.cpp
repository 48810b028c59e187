#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "app/routes/route_pages.h"
#include "app/routes/route_table.h"
#include "core/event_bus.h"
#include "library/songs_deleted_event.h"
#include "tool_pages_fixture.h"
#include "ui/common/side_panel_notifier.h"
#include "ui/common/tap_area.h"
#include "ui/library/add_to_playlist_dialog.h"
#include "ui/library/delete_songs_dialog.h"
#include "ui/library/tools/duplicate_detail_page.h"
#include "ui/library/tools/duplicate_detection_page.h"
#include "ui/library/tools/library_tool_pages.h"
#include "ui/library/tools/unorganized_songs_page.h"

namespace lirafon {
namespace {

class DuplicatePagesTest : public ToolPagesTest {};

TEST_F(DuplicatePagesTest, TheDetectionPageListsTheGroupsAndOpensOne) {
  QList<SongEntity> library{artistSong("r1", "Rain (Live)"), artistSong("r2", "rain"), artistSong("alone", "Alone")};
  for (int i = 0; i < 12; ++i) {
    library << artistSong(QStringLiteral("m%1").arg(i), "Many");
  }
  SongEntity elsewhere = artistSong("r3", "Rain");
  elsewhere.artistIds = {"ar-2"};
  library << elsewhere;
  run(saveSongs(library));

  DuplicateDetectionPage page(artist());
  page.resize(800, 600);
  page.show();
  ASSERT_TRUE(testing::processUntil([&] { return !page.showsEmptyView(); }));
  EXPECT_EQ(page.rowTexts(), (QStringList{"Many · 9+", "Rain · 2"})) << "largest first; a badge holds one digit";

  auto* rainRow = page.findChildren<TapArea*>().value(1);
  ASSERT_NE(rainRow, nullptr);
  rainRow->tap();
  ASSERT_EQ(host.pushedLocations, QStringList{"/duplicate_detail"});
  const QStringList ids = host.pushedQueries.first().value("songIds").toString().split(',');
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()), (QSet<QString>{"r1", "r2"})) << "the other artist's song is not read";
  EXPECT_EQ(page.state().openedPositions, QSet<int>{1});

  appEventBus().fire(SongsDeletedEvent{{"r1"}});
  ASSERT_TRUE(testing::processUntil([&] { return page.rowTexts().value(1) == "Rain · 1"; }))
      << "a group stays with its title when one of its songs goes";
  EXPECT_EQ(page.state().groups().at(1).title, "Rain");
}

TEST_F(DuplicatePagesTest, AnArtistWithoutDuplicatesShowsTheEmptyView) {
  run(saveSongs({artistSong("a", "One"), artistSong("b", "Two")}));
  DuplicateDetectionPage page(artist());
  bool loaded = false;
  QObject::connect(&page.state(), &DuplicatePageState::changed, [&loaded] { loaded = true; });
  ASSERT_TRUE(testing::processUntil([&] { return loaded; }));
  EXPECT_TRUE(page.showsEmptyView());
  EXPECT_TRUE(page.rowTexts().isEmpty());
}

TEST_F(DuplicatePagesTest, TheDetailCardsMarkWhereTheCommandsDifferAndCopyTheCommand) {
  run(saveSongs({artistSong("a", "Rain", "Aurora/Moonlight/Rain.mp3", 3), artistSong("b", "Rain", "Aurora/Live/Rain.mp3", 2),
                 artistSong("c", "Rain", "", 1)}));
  QStringList played;
  DuplicateDetailPage page(QStringList{"a", "b", "c"}, [&played](QString id) { played << id; });
  page.resize(800, 900);
  page.show();
  ASSERT_TRUE(testing::processUntil([&] { return page.state().candidates().size() == 3; }));
  testing::settle();
  const QList<std::optional<QString>> commands = page.commandTexts();
  ASSERT_EQ(commands.size(), 3);
  ASSERT_TRUE(commands.at(0));
  EXPECT_TRUE(commands.at(0)->contains("102);\">rm -f -- 'Aurora/Moonlight/Rain.mp3'</span>"))
      << "beside a song without a path nothing is shared: " << commands.at(0)->toStdString();
  EXPECT_FALSE(commands.at(2)) << "no path, no command box";

  ASSERT_EQ(buttons(&page, "Copy").size(), 2);
  buttons(&page, "Copy").at(1)->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "rm -f -- 'Aurora/Live/Rain.mp3'");
  EXPECT_EQ(page.state().copiedIds, QSet<QString>{"b"});
  testing::settle();

  buttons(&page, "Play").at(2)->click();
  EXPECT_EQ(played, QStringList{"c"});
  buttons(&page, "Details").at(0)->click();
  EXPECT_EQ(host.pushedLocations, QStringList{"/song_info"});
  EXPECT_EQ(host.pushedQueries.first().value("id").toString(), "a");
  EXPECT_TRUE(buttons(&page, "Delete").isEmpty()) << "a Subsonic server deletes no songs";

  // The mark follows its candidate, not its place, when another candidate goes.
  appEventBus().fire(SongsDeletedEvent{{"a"}});
  ASSERT_TRUE(testing::processUntil([&] { return page.state().candidates().size() == 2; }));
  testing::settle();
  EXPECT_EQ(page.state().candidates().first().id, "b");
  EXPECT_EQ(page.state().copiedIds, QSet<QString>{"b"});
}

TEST_F(DuplicatePagesTest, DeletingAsksFirstAndAddingToAPlaylistRatesAgain) {
  useBrowse(MusicServerType::jellyfin);
  run(saveSongs({artistSong("a", "Rain", "Aurora/A/Rain.flac"), artistSong("b", "Rain", "Aurora/B/Rain.flac")}));
  int loads = 0;
  DuplicateDetailPage page(QStringList{"a", "b"}, [](QString) {},
                           [&loads](QPointer<DuplicateDetailPageState> state) -> QCoro::Task<void> {
                             ++loads;
                             auto rating = DuplicateCandidate::rateReasons(state);
                             co_await rating;
                           });
  page.resize(800, 900);
  page.show();
  ASSERT_TRUE(testing::processUntil([&] { return page.state().candidates().size() == 2; }));
  testing::settle();
  ASSERT_EQ(buttons(&page, "Delete").size(), 2);

  auto& panel = notifiers.get<SidePanelNotifier>();
  buttons(&page, "Delete").at(0)->click();
  ASSERT_TRUE(testing::processUntil([&] { return panel.content() != nullptr; }));
  auto* confirmation = qobject_cast<DeleteSongsDialog*>(panel.content());
  ASSERT_NE(confirmation, nullptr) << "the song deletion's own confirmation";
  EXPECT_TRUE(run(findSongById(page.state().candidates().at(0).id))) << "nothing goes before the user confirms";
  panel.close();
  waits.releaseAll();
  ASSERT_TRUE(testing::processUntil([&] { return panel.content() == nullptr; }));

  EXPECT_EQ(loads, 1);
  buttons(&page, "Add to Playlist").at(1)->click();
  ASSERT_TRUE(testing::processUntil([&] { return qobject_cast<AddToPlaylistDialog*>(panel.content()) != nullptr; }));
  EXPECT_EQ(qobject_cast<AddToPlaylistDialog*>(panel.content())->picker()->songIds(),
            QStringList{page.state().candidates().at(1).id});
  panel.close();
  waits.releaseAll();
  ASSERT_TRUE(testing::processUntil([&] { return loads == 2; })) << "the candidates are rated again once it closed";
}

class UnorganizedPageTest : public ToolPagesTest {};

TEST_F(UnorganizedPageTest, TheSongsAwayFromTheUsualDepthWithTheirPaths) {
  QList<SongEntity> library;
  for (int i = 0; i < 10; ++i) {
    library << artistSong(QStringLiteral("s%1").arg(i), QStringLiteral("Song %1").arg(i),
                          QStringLiteral("Aurora/Moonlight/%1.mp3").arg(i));
  }
  library << artistSong("loose", "Loose", "Aurora\\Loose.mp3") << artistSong("bare", "Bare");
  run(saveSongs(library));
  QStringList played;
  UnorganizedSongsPage page(artist(), [&played](QString id) { played << id; });
  page.resize(800, 600);
  page.show();
  ASSERT_TRUE(testing::processUntil([&] { return !page.model().songs().isEmpty(); }));
  testing::settle();
  EXPECT_EQ(page.cardPaths(), QStringList{"Aurora\\Loose.mp3"});
  ASSERT_EQ(buttons(&page, "Copy").size(), 1);
  buttons(&page, "Copy").first()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Aurora\\Loose.mp3");
  buttons(&page, "Play").first()->click();
  EXPECT_EQ(played, QStringList{"loose"});
  buttons(&page, "Details").first()->click();
  EXPECT_EQ(host.pushedQueries.value(0).value("id").toString(), "loose");

  UnorganizedSongsPage withoutArtistId(ArtistEntity{});
  testing::settle();
  EXPECT_TRUE(withoutArtistId.model().songs().isEmpty());
  EXPECT_TRUE(log.text().contains("findUnorganizedSongs error: "));
}

TEST_F(UnorganizedPageTest, EachToolIsThePageOfItsRoute) {
  registerLibraryToolPages();
  struct Route {
    QString location;
    std::function<bool(QWidget*)> isItsPage;
  };
  const QList<Route> routes = {
      {"/duplicate_detection?_id=ar-1&name=Aurora",
       [](QWidget* page) { return qobject_cast<DuplicateDetectionPage*>(page) != nullptr; }},
      {"/duplicate_detail?songIds=a,b",
       [](QWidget* page) {
         auto* detail = qobject_cast<DuplicateDetailPage*>(page);
         return detail && detail->state().songIds() == QStringList{"a", "b"};
       }},
      {"/unorganized_detail?_id=ar-1&name=Aurora",
       [](QWidget* page) { return qobject_cast<UnorganizedSongsPage*>(page) != nullptr; }},
  };
  for (const Route& route : routes) {
    const std::optional<RouteMatch> match = matchRoute(route.location);
    ASSERT_TRUE(match) << route.location.toStdString();
    std::unique_ptr<QWidget> page(appRoutePages().build(*match));
    EXPECT_TRUE(route.isItsPage(page.get())) << route.location.toStdString();
  }
  testing::settle();
}

}  // namespace
}  // namespace lirafon
