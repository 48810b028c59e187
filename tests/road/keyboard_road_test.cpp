#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/notifiers/now_playing_visibility.h"
#include "app/window/main_window.h"
#include "app/window/window_shell.h"
#include "support/fake_subsonic_library.h"
#include "support/fake_subsonic_server.h"
#include "ui/library/library_song_list_page.h"
#include "ui/library/song_list_model.h"
#include "ui/library/song_list_view.h"
#include "ui/login/login_form.h"
#include "ui/login/login_model.h"
#include "ui/login/login_page.h"
#include "ui/login/login_status_panel.h"
#include "ui/login/server_type_list.h"
#include "ui/now_playing/now_playing_layer.h"
#include "ui/player_bar/player_bar_model.h"
#include "ui/player_bar/player_control_bar.h"
#include "ui/sidebar/sidebar_delegate.h"
#include "ui/sidebar/sidebar_view.h"
#include "../playback/generated_audio.h"
#include "road_session.h"

namespace lirafon {
namespace {

using testing::RoadSession;

constexpr int kSongsEntry = 2;

int currentSidebarEntry(const QListView& list) {
  return list.currentIndex().data(SidebarDelegate::entryIndexRole).toInt();
}

// A user who never touches the pointer: the arrows and Space choose Subsonic, Tab goes from
// field to field, Return signs in and enters the home page; in the sidebar the arrows reach
// Songs and Return opens it; the rows answer End, Home, the page keys and the arrows, and
// Return plays the row reached; Space pauses and plays on; Alt + Space opens the now-playing
// view and Escape closes it.
TEST(KeyboardRoadTest, FromTheFirstStartToTheNowPlayingViewAndBackByKeysAlone) {
  RoadSession road;
  QString problem;
  ASSERT_TRUE(road.start(&problem)) << problem.toStdString();
  testing::FakeSubsonicServer server("alice", "s3cret");
  const testing::LibraryShape shape{.songs = 60, .albums = 4, .artists = 2, .playlists = 1, .songsPerPlaylist = 2};
  testing::FakeSubsonicLibrary library(server, shape);
  server.answer("ping", {});
  QTemporaryDir media;
  const QString tone = testing::generateTone(media.filePath("tone.flac"), 30);
  ASSERT_FALSE(tone.isEmpty()) << "ffmpeg made no audio";
  QFile file(tone);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray audio = file.readAll();
  server.answerWith("stream", [audio](const testing::ReceivedRequest&) {
    return testing::FakeAnswer{.headers = {{"Content-Type", "audio/flac"}}, .body = audio};
  });
  MainWindow& window = road.window();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  LoginPage* login = road.loginPage();
  ASSERT_NE(login, nullptr);
  QAbstractButton* subsonic = login->typeList().rowOf(MusicServerType::subsonic);
  ASSERT_TRUE(RoadSession::waitUntil([subsonic] { return subsonic->hasFocus(); })) << "the kind list starts with the focus";
  road.pressKey(Qt::Key_Down);
  EXPECT_TRUE(login->typeList().rowOf(MusicServerType::navidrome)->hasFocus());
  road.pressKey(Qt::Key_Up);
  ASSERT_TRUE(subsonic->hasFocus());
  road.pressKey(Qt::Key_Space);
  ASSERT_TRUE(RoadSession::waitUntil([login] { return login->form() != nullptr && login->form()->isVisible(); }))
      << "Space on the kind opens its form";
  LoginForm* form = login->form();
  const QList<std::pair<LoginField, QString>> fields{{LoginField::hostAddress, server.baseUrl().chopped(1)},
                                                     {LoginField::username, "alice"},
                                                     {LoginField::password, "s3cret"}};
  for (const auto& [field, text] : fields) {
    QLineEdit* input = form->input(field);
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(road.tabTo(input)) << "Tab does not reach field " << static_cast<int>(field);
    road.typeText(text);
  }
  road.pressKey(Qt::Key_Return);
  ASSERT_TRUE(RoadSession::waitUntil([login] {
    QPushButton* button = login->statusPanel().resultButton();
    return button != nullptr && button->hasFocus() && login->model().state() == LoginState::success;
  })) << "\"Enter Home Page\" takes the focus; the page says: " << login->model().message().value_or("").toStdString();
  road.pressKey(Qt::Key_Return);
  ASSERT_TRUE(RoadSession::waitUntil([login] { return !login->isVisible(); })) << "Return enters the home page";
  road.waitForTheFirstSync();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  QListView* sidebar = road.sidebar()->list();
  ASSERT_TRUE(road.tabTo(sidebar));
  for (int step = 0; step < 10 && currentSidebarEntry(*sidebar) != kSongsEntry; ++step) {
    road.pressKey(Qt::Key_Down);
  }
  ASSERT_EQ(currentSidebarEntry(*sidebar), kSongsEntry);
  road.pressKey(Qt::Key_Return);
  ASSERT_TRUE(RoadSession::waitUntil([&road] { return road.songListPage() != nullptr; })) << "Return opens Songs";
  SongListView* rows = road.songListPage()->listView();
  ASSERT_TRUE(RoadSession::waitUntil([rows] { return rows->songModel()->rowCount() == 60 && rows->isVisible(); }));
  ASSERT_TRUE(RoadSession::waitUntil([rows] { return rows->hasFocus(); })) << "the rows take the keyboard";

  QScrollBar* scroll = rows->verticalScrollBar();
  road.pressKey(Qt::Key_End);
  EXPECT_EQ(rows->currentIndex().row(), 59);
  EXPECT_EQ(scroll->value(), scroll->maximum()) << "End shows the last row";
  road.pressKey(Qt::Key_Home);
  EXPECT_EQ(rows->currentIndex().row(), 0);
  EXPECT_EQ(scroll->value(), 0);
  road.pressKey(Qt::Key_PageDown);
  const int pageRow = rows->currentIndex().row();
  EXPECT_GT(pageRow, 1) << "Page Down moves by a page of rows";
  road.pressKey(Qt::Key_PageUp);
  EXPECT_EQ(rows->currentIndex().row(), 0);
  road.pressKey(Qt::Key_Down);
  road.pressKey(Qt::Key_Down);
  road.pressKey(Qt::Key_Up);
  ASSERT_EQ(rows->currentIndex().row(), 1);
  const auto* song = std::get_if<SongEntity>(rows->songModel()->item(1));
  ASSERT_NE(song, nullptr);
  road.pressKey(Qt::Key_Return);
  PlayerControlBar* bar = road.playerBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(RoadSession::waitUntil([&] { return bar->shownTitle().contains(song->title) && bar->model().playing(); }, 30))
      << "Return plays the row; the bar shows: " << bar->shownTitle().toStdString();

  road.pressKey(Qt::Key_Space);
  ASSERT_TRUE(RoadSession::waitUntil([bar] { return !bar->model().playing(); })) << "Space pauses";
  road.pressKey(Qt::Key_Space);
  ASSERT_TRUE(RoadSession::waitUntil([bar] { return bar->model().playing(); })) << "Space plays on";

  road.pressKey(Qt::Key_Space, Qt::AltModifier);
  auto* layer = window.shell().findChild<NowPlayingLayer*>();
  ASSERT_NE(layer, nullptr) << "built as it opens";
  ASSERT_TRUE(RoadSession::waitUntil([layer] { return nowPlayingVisible().value() && layer->shownFraction() == 1; }))
      << "Alt + Space opens the now-playing view";
  road.pressKey(Qt::Key_Escape);
  ASSERT_TRUE(RoadSession::waitUntil([layer] { return !nowPlayingVisible().value() && !layer->isVisible(); }))
      << "Escape closes it";
  EXPECT_EQ(road.songListPage()->listView(), rows) << "the list is where it was";
  road.pressKey(Qt::Key_Space);
  EXPECT_TRUE(RoadSession::waitUntil([bar] { return !bar->model().playing(); })) << "Space pauses back on the list";
  EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString();
}

}  // namespace
}  // namespace lirafon
