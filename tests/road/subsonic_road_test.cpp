#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/playlists_notifier.h"
#include "app/window/main_window.h"
#include "app/window/window_shell.h"
#include "core/up_hook.h"
#include "playback/playback_starter.h"
#include "support/fake_subsonic_library.h"
#include "support/fake_subsonic_server.h"
#include "ui/home/home_page.h"
#include "ui/home/home_sections_view.h"
#include "ui/library/library_song_list_page.h"
#include "ui/library/song_list_view.h"
#include "ui/now_playing/now_playing_control_column.h"
#include "ui/now_playing/now_playing_layer.h"
#include "ui/now_playing/now_playing_overlay.h"
#include "ui/now_playing/now_playing_route_body.h"
#include "ui/now_playing/now_playing_route_page.h"
#include "ui/now_playing/now_playing_tab_header.h"
#include "ui/now_playing/song_header.h"
#include "ui/player_bar/mini_cover.h"
#include "ui/player_bar/player_control_bar.h"
#include "ui/sidebar/sidebar_model.h"
#include "ui/sidebar/sidebar_view.h"
#include "../playback/generated_audio.h"
#include "road_session.h"

namespace lirafon {
namespace {

using testing::RoadSession;

// A click on the bar's cover opens the now-playing view over the window; its tabbed form shows the
// playing song in its header; its close button lets it slide away.
void visitNowPlaying(RoadSession& road, PlayerControlBar& bar, const QString& title) {
  auto* layer = road.window().shell().findChild<NowPlayingLayer*>();
  ASSERT_NE(layer, nullptr) << "the now-playing view is in the window";
  EXPECT_FALSE(layer->isVisible());
  auto* cover = bar.findChild<MiniCover*>();
  ASSERT_NE(cover, nullptr);
  QTest::mouseClick(cover, Qt::LeftButton, {}, cover->rect().center());
  ASSERT_TRUE(RoadSession::waitUntil([layer] { return layer->isVisible() && layer->shownFraction() == 1; }));
  QTest::mouseClick(layer->overlay()->formButton(), Qt::LeftButton);
  SongHeader* header = layer->routePage()->body()->controlColumn()->songHeader();
  ASSERT_TRUE(RoadSession::waitUntil([&] { return header->isVisible() && header->shownTitle() == title; }))
      << header->shownTitle().toStdString();
  QTest::mouseClick(layer->routePage()->header()->closeButton(), Qt::LeftButton);
  EXPECT_TRUE(RoadSession::waitUntil([layer] { return !layer->isVisible(); }));
}

// Signs in through the login page, waits for the library to fill by itself with its progress in
// the sidebar and for the home sections, opens Songs from the sidebar, plays the first row with
// a double click and moves on with Next; the bar and the window title follow.
void travelTheRoad(RoadSession& road, const QString& address, const QString& user, const QString& password) {
  road.signInAndWaitForTheLibrary(
      MusicServerType::subsonic,
      {{LoginField::hostAddress, address}, {LoginField::username, user}, {LoginField::password, password}});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  HomePage* home = road.homePage();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(RoadSession::waitUntil([home] {
    const QList<HomeBlock> blocks = home->sections().shownBlocks();
    return blocks.contains(HomeBlock::suggestions) && blocks.contains(HomeBlock::randomAlbums) &&
           !home->sections().model().cardsOf(HomeBlock::recentlyAdded).isEmpty();
  })) << "home blocks: " << home->sections().shownBlocks().size();

  const QStringList titles = road.openAllSongs();
  ASSERT_GE(titles.size(), 2);
  EXPECT_EQ(road.sidebar()->highlightedEntry(), 2) << "Songs is highlighted";
  LibrarySongListPage* songs = road.songListPage();
  ASSERT_NE(songs, nullptr);

  road.doubleClickRow(*songs->listView(), 0);
  PlayerControlBar* bar = road.playerBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(RoadSession::waitUntil([&] { return bar->shownTitle().contains(titles.at(0)); }, 30))
      << "bar: " << bar->shownTitle().toStdString();
  // Playing for real: libmpv opened the song through the proxy and plays it.
  ASSERT_TRUE(RoadSession::waitUntil([&] { return road.window().windowTitle() == "Playing - " + titles.at(0); }, 30))
      << road.window().windowTitle().toStdString();

  road.pressNext();
  ASSERT_TRUE(RoadSession::waitUntil([&] { return bar->shownTitle().contains(titles.at(1)); }, 30))
      << "bar: " << bar->shownTitle().toStdString();
  EXPECT_TRUE(RoadSession::waitUntil([&] { return road.window().windowTitle() == "Playing - " + titles.at(1); }, 30))
      << road.window().windowTitle().toStdString();
  visitNowPlaying(road, *bar, titles.at(1));
}

class SubsonicRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString problem;
    ASSERT_TRUE(road_.start(&problem)) << problem.toStdString();
  }

  RoadSession road_;
};

// Against the project's fake Subsonic server: every request it gets is checked, and the songs
// stream as short generated tones.
TEST_F(SubsonicRoadTest, FromSignInToTheSecondSongAgainstTheFakeServer) {
  testing::FakeSubsonicServer server("alice", "s3cret");
  const testing::LibraryShape shape{.songs = 120, .albums = 6, .artists = 3, .playlists = 2, .songsPerPlaylist = 4};
  testing::FakeSubsonicLibrary library(server, shape);
  server.answer("ping", {});
  QTemporaryDir media;
  const QString tone = testing::generateTone(media.filePath("tone.flac"), 4);
  ASSERT_FALSE(tone.isEmpty()) << "ffmpeg made no audio";
  QFile file(tone);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray audio = file.readAll();
  server.answerWith("stream", [audio](const testing::ReceivedRequest&) {
    return testing::FakeAnswer{.headers = {{"Content-Type", "audio/flac"}}, .body = audio};
  });

  // Every call a lower layer makes up through a hook is wired once the program runs.
  EXPECT_TRUE(missingUpHooks().isEmpty()) << missingUpHooks().join(", ").toStdString();
  const PlaybackStartHooks& hooks = PlaybackStarter::instance().hooks();
  EXPECT_TRUE(hooks.showLoadingToast && hooks.hideLoadingToast && hooks.showInfoToast && hooks.showNowPlaying);
  EXPECT_EQ(road_.window().windowTitle(), "Lirafon") << "nothing is loaded yet";

  travelTheRoad(road_, server.baseUrl().chopped(1), "alice", "s3cret");
  if (HasFatalFailure()) {
    return;
  }
  EXPECT_TRUE(road_.sidebar()->model().statusLineText().contains("120 songs"))
      << road_.sidebar()->model().statusLineText().toStdString();
  EXPECT_EQ(appNotifiers()->get<PlaylistsNotifier>().playlists().size(), shape.playlists);
  const PlaybackStartHooks& started = PlaybackStarter::instance().hooks();
  EXPECT_TRUE(started.createPlayers && started.startPlayerServices) << "the sound path came up";
  // libmpv asks the proxy for the song once it opens it, which may come after the title shows.
  EXPECT_TRUE(RoadSession::waitUntil([&server] { return server.countOf("stream") >= 1; }, 30))
      << "no stream was asked for";
  EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString();
  EXPECT_TRUE(library.problems().isEmpty()) << library.problems().join("\n").toStdString();
}

// Against a real Subsonic server (supysonic), when one is named: `scripts/test.sh` serves a small
// library of its own; `desktop-session --songs N` serves a larger one.
TEST_F(SubsonicRoadTest, FromSignInToTheSecondSongAgainstARealServer) {
  const QString url = qEnvironmentVariable("LIRAFON_SUBSONIC_URL");
  if (url.isEmpty()) {
    GTEST_SKIP() << "no real server: LIRAFON_SUBSONIC_URL is not set";
  }
  travelTheRoad(road_, url, qEnvironmentVariable("LIRAFON_SUBSONIC_USER"),
                qEnvironmentVariable("LIRAFON_SUBSONIC_PASSWORD"));
}

}  // namespace
}  // namespace lirafon
