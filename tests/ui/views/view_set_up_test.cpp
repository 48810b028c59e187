#include "ui/view_set_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QPushButton>
#include <QLocale>
#include <QTemporaryDir>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/server_setup_notifier.h"
#include "app/routes/navigator.h"
#include "app/routes/route_pages.h"
#include "app/routes/route_table.h"
#include "app/shell_notices.h"
#include "app/window/controller_playback.h"
#include "app/window/main_window.h"
#include "app/window/root_app.h"
#include "app/window/main_layout.h"
#include "app/window/main_window.h"
#include "app/window/window_shell.h"
#include "core/preferences_store.h"
#include "core/settings/app_settings.h"
#include "core/settings/transform_settings.h"
#include "app/notifiers/now_playing_visibility.h"
#include "playback/playback_starter.h"
#include "servers/request_error.h"
#include "servers/run_server_action.h"
#include "support/task_outcome.h"
#include "ui/openers/artist_page_opener.h"
#include "ui/openers/download_openers.h"
#include "ui/kit/confirm_dialog.h"
#include "ui/kit/mobile_network_prompt.h"
#include "ui/openers/opener_slot.h"
#include "ui/settings/placeholder_page.h"
#include "ui/kit/settings_list.h"
#include "ui/kit/ui_test_support.h"
#include "ui/kit/page_host.h"
#include "ui/kit/side_panel_notifier.h"
#include "ui/kit/side_panel_view.h"
#include "ui/openers/song_menu_opener.h"
#include "ui/kit/toast_overlay.h"
#include "ui/kit/toast_view.h"
#include "ui/login/login_page.h"
#include "ui/now_playing/now_playing_layer.h"
#include "ui/sidebar/sidebar_model.h"
#include "ui/sidebar/sidebar_view.h"

namespace lirafon {
namespace {

TEST(ViewSetUpTest, EveryRouteHasAPage) {
  registerViews();
  for (const RouteSpec& route : appRoutes()) {
    EXPECT_TRUE(appRoutePages().has(route.path)) << route.path.toStdString();
  }
  // The stand-in page of a screen not built, opened with text a server could have given.
  const std::optional<RouteMatch> match = matchRoute("/downloads?name=<b>abc");
  ASSERT_TRUE(match);
  std::unique_ptr<QWidget> page(buildPlaceholderPage(*match));
  EXPECT_EQ(page->objectName(), "placeholderPage");
  const QList<QLabel*> labels = page->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
    return label->text() == "/downloads?name=<b>abc" && label->textFormat() == Qt::PlainText;
  })) << "the location, as plain text";
  setRootAppSetUp({});
}

// A screen opens another only through the openers the start-up installs: each must be there.
TEST(ViewSetUpTest, EveryScreenOpenerIsInstalled) {
  registerViews();
  EXPECT_TRUE(installedOpeners<SongMenuOpener>().installed());
  EXPECT_TRUE(installedOpeners<DownloadOpeners>().installed());
  EXPECT_TRUE(installedOpeners<ArtistPageOpener>().installed());
  setRootAppSetUp({});
}

TEST(ViewSetUpTest, TheRootViewGetsItsPanelAndToastsAndTheNoticesBecomeToasts) {
  QTemporaryDir folder;
  openPreferencesStore(folder.filePath("prefs.ini"));
  appSettings() = AppSettings();
  QLocale::setDefault(QLocale(QLocale::English));
  showShellNotice(NoticeKind::warning, {"数据库", "Database"});

  registerViews();
  RootApp root(createShellPlayback(), [] { return false; });
  setUpRootViews(root);
  WindowShell& shell = root.shell();
  EXPECT_TRUE(shell.notifiers().has<SidePanelNotifier>());
  EXPECT_EQ(shell.findChildren<SidePanelView*>(Qt::FindDirectChildrenOnly).size(), 1);
  ASSERT_NE(PageHost::current(), nullptr) << "the pages' toolbars reach the shell";
  EXPECT_TRUE(PageHost::current()->locationOf(shell.navigator().currentPage()))
      << "the host installed with the views is attached to the window's navigator";
  ToastOverlay* toasts = ToastOverlay::current();
  ASSERT_NE(toasts, nullptr);
  EXPECT_EQ(toasts->host(), &shell);
  ASSERT_EQ(toasts->toastViews().size(), 1) << "the notice given before the window";

  const bool done = testing::outcomeOf(runServerAction([]() -> QCoro::Task<void> {
                      throw std::runtime_error("the server went away");
                      co_return;
                    })).value.value_or(true);
  EXPECT_FALSE(done);
  EXPECT_EQ(toasts->toastViews().size(), 2) << "a failed server action shows its error";

  setShellNoticePresenter({});
  setServerActionToast({});
  setRootAppSetUp({});
  QLocale::setDefault(QLocale::system());
}

// The first frame waits for no layer it does not show: the login page while a server is signed in
// to is built once the window is painted, or as soon as it is to show; the now-playing view only
// when it is first opened, and once.
TEST(ViewSetUpTest, TheHiddenLayersAreBuiltWhenTheyShowAndTheLoginPageAfterTheFirstFrame) {
  struct Case {
    const char* name;
    bool signedIn;
    std::function<void(RootApp&)> beforeTheFrame;
    bool loginBuilt;
    bool nowPlayingBuilt;
  };
  const QList<Case> cases = {
      {"signed out: the login page is the first frame", false, [](RootApp&) {}, true, false},
      {"signed in", true, [](RootApp&) {}, false, false},
      {"the now-playing view opened at once", true, [](RootApp&) { showNowPlaying(); }, false, true},
      {"signed out at once", true,
       [](RootApp& root) { root.shell().notifiers().get<ServerSetupNotifier>().setValue(true); }, true, false},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    openPreferencesStore(folder.filePath("prefs.ini"));
    appSettings() = AppSettings();
    hideNowPlaying();
    registerViews();
    RootApp root(createShellPlayback(), [] { return false; });
    root.shell().notifiers().get<ServerSetupNotifier>().setValue(!c.signedIn);
    setUpRootViews(root);
    c.beforeTheFrame(root);
    WindowShell& shell = root.shell();
    auto* login = shell.findChild<LoginPage*>();
    auto* nowPlaying = shell.findChild<NowPlayingLayer*>();
    EXPECT_EQ(login != nullptr, c.loginBuilt) << c.name;
    EXPECT_EQ(nowPlaying != nullptr, c.nowPlayingBuilt) << c.name;
    if (login != nullptr) {
      EXPECT_FALSE(login->isHidden()) << c.name << ": built to show";
    }
    if (nowPlaying != nullptr) {
      EXPECT_FALSE(nowPlaying->isHidden()) << c.name << ": built to show";
    }

    root.window().show();
    ASSERT_TRUE(testing::processUntil([&] { return shell.findChild<LoginPage*>() != nullptr; }))
        << c.name << ": built after the first frame";
    login = shell.findChild<LoginPage*>();
    EXPECT_EQ(shell.findChildren<LoginPage*>().size(), 1) << c.name;
    EXPECT_EQ(login->isHidden(), c.signedIn && !c.loginBuilt) << c.name;
    EXPECT_EQ(shell.findChild<NowPlayingLayer*>() != nullptr, c.nowPlayingBuilt) << c.name << ": after the first frame";

    hideNowPlaying();
    showNowPlaying();
    nowPlaying = shell.findChild<NowPlayingLayer*>();
    ASSERT_NE(nowPlaying, nullptr) << c.name << ": built when opened";
    EXPECT_FALSE(nowPlaying->isHidden()) << c.name;
    hideNowPlaying();
    showNowPlaying();
    EXPECT_EQ(shell.findChildren<NowPlayingLayer*>().size(), 1) << c.name << ": opened again";
    hideNowPlaying();
    setShellNoticePresenter({});
    setServerActionToast({});
    setRootAppSetUp({});
  }
}

// The windows carry the program's own icon, in the sizes a desktop asks for, and name the desktop
// entry that is installed with it.
TEST(ViewSetUpTest, TheWindowsCarryTheProgramsIcon) {
  QTemporaryDir folder;
  openPreferencesStore(folder.filePath("prefs.ini"));
  appSettings() = AppSettings();
  RootApp root(createShellPlayback(), [] { return false; });
  const QIcon icon = root.window().windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)) && icon.availableSizes().contains(QSize(256, 256)))
      << icon.availableSizes().size();
  // The lyre's crossbar is white on the deep blue of the tile.
  const QImage picture = icon.pixmap(QSize(256, 256)).toImage();
  EXPECT_EQ(picture.pixelColor(128, 84), QColor(Qt::white));
  const QColor tile = picture.pixelColor(40, 220);
  EXPECT_TRUE(tile.alpha() == 255 && tile.blue() > 2 * tile.red()) << tile.name(QColor::HexArgb).toStdString();
  EXPECT_EQ(QGuiApplication::desktopFileName(), "lirafon");
}

TEST(ViewSetUpTest, TheSidebarsCreatePlaylistAsksForTheNameThroughTheDialog) {
  QTemporaryDir folder;
  openPreferencesStore(folder.filePath("prefs.ini"));
  appSettings() = AppSettings();
  QLocale::setDefault(QLocale(QLocale::English));
  RootApp root(createShellPlayback(), [] { return false; });
  setUpRootViews(root);
  auto* sidebar = qobject_cast<SidebarView*>(root.shell().mainLayout().sidebar());
  ASSERT_NE(sidebar, nullptr);
  const QList<PlaylistMenuItem> items = sidebar->model().playlistMenuItems();
  ASSERT_FALSE(items.isEmpty());
  EXPECT_EQ(items.first().label, "Create Playlist");
  sidebar->model().runPlaylistMenuItem(PlaylistMenuAction::create);
  // Without a server the name is not asked for: the offline refusal shows instead.
  ToastOverlay* toasts = ToastOverlay::current();
  ASSERT_NE(toasts, nullptr);
  ASSERT_FALSE(toasts->toastViews().isEmpty());
  EXPECT_EQ(toasts->toastViews().last()->message(), "Currently in offline mode, operation not allowed");
  setShellNoticePresenter({});
  setServerActionToast({});
  QLocale::setDefault(QLocale::system());
}

// Starting playback asks the side panel before streaming over a mobile connection, and may
// open the now-playing page.
TEST(ViewSetUpTest, StartingPlaybackAsksBeforeMobileStreamingAndOpensNowPlaying) {
  QTemporaryDir folder;
  openPreferencesStore(folder.filePath("prefs.ini"));
  appSettings() = AppSettings();
  QLocale::setDefault(QLocale(QLocale::English));
  registerViews();
  RootApp root(createShellPlayback(), [] { return false; });
  setUpRootViews(root);
  const PlaybackStartHooks& hooks = PlaybackStarter::instance().hooks();
  ASSERT_TRUE(hooks.confirmMobileStream && hooks.showNowPlaying);
  SidePanelNotifier& panel = root.shell().notifiers().get<SidePanelNotifier>();

  struct Case {
    std::function<QPushButton*(MobileNetworkPrompt&)> button;
    bool answer;
    bool allowedAfter;
  };
  const QList<Case> cases = {
      {[](MobileNetworkPrompt& prompt) { return prompt.cancelButton(); }, false, false},
      {[](MobileNetworkPrompt& prompt) { return prompt.liftOnceButton(); }, true, false},
      {[](MobileNetworkPrompt& prompt) { return prompt.liftButton(); }, true, true},
  };
  for (const Case& c : cases) {
    auto asking = hooks.confirmMobileStream();
    ASSERT_TRUE(testing::processUntil([&] { return qobject_cast<MobileNetworkPrompt*>(panel.content()) != nullptr; }));
    auto* prompt = qobject_cast<MobileNetworkPrompt*>(panel.content());
    EXPECT_EQ(prompt->liftOnceButton()->text(), "Lift this time only");
    c.button(*prompt)->click();
    EXPECT_EQ(testing::outcomeOf(std::move(asking)).value, c.answer);
    EXPECT_EQ(appSettings().transformSettings().allowMobileStream, c.allowedAfter);
    ASSERT_TRUE(testing::processUntil([&] { return !panel.present(); }));
  }
  EXPECT_TRUE(preferencesStore().text("transform_settings").value_or("").contains("\"allowMobileStream\":true"));

  hideNowPlaying();
  hooks.showNowPlaying();
  EXPECT_TRUE(nowPlayingVisible().value());
  hideNowPlaying();
  setShellNoticePresenter({});
  setServerActionToast({});
  setRootAppSetUp({});
  QLocale::setDefault(QLocale::system());
}

// The window at its default size where the desktop puts it, with room of the screen on its right:
// the toolkit keeps a pop-up on the screen only, so a menu may run past the window there.
struct PlacedWindow {
  explicit PlacedWindow(RootApp& root) : window(root.window()) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(screen.right() - 300 - 1000, screen.top(), 1000, 600);
    window.show();
    QApplication::processEvents();
  }
  QRect rect() const { return {window.mapToGlobal(QPoint(0, 0)), window.size()}; }
  QWidget& window;
};

// What the pointer does: it stands on the button and presses it; the menu it opens.
QMenu* menuOpenedBy(QAbstractButton* button) {
  QCursor::setPos(button->mapToGlobal(button->rect().center()));
  button->click();
  testing::processUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                        std::chrono::seconds(2));
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAbstractButton* toolbarButton(QWidget* page, const QString& label) {
  for (PageToolbar* toolbar : page->findChildren<PageToolbar*>()) {
    if (QToolButton* button = toolbar->itemButton(label)) {
      return button;
    }
  }
  return nullptr;
}

TEST(ViewSetUpTest, ThePagesMenusOpenWholeInsideTheWindowAndAConfirmationInItsMiddle) {
  QTemporaryDir folder;
  openPreferencesStore(folder.filePath("prefs.ini"));
  appSettings() = AppSettings();
  QLocale::setDefault(QLocale(QLocale::English));
  registerViews();
  RootApp root(createShellPlayback(), [] { return false; });
  setUpRootViews(root);
  const PlacedWindow placed(root);
  Navigator& navigator = root.navigator();
  struct Case {
    const char* name;
    QString location;
    QString button;
  };
  const QString longName = QString("Duplicate Song Detection ").repeated(4);
  const QList<Case> cases = {
      {"All Songs", "/songs?type=all_music&pageTitle=Songs", "More"},
      {"a playlist", "/songs?type=song_list&id=p1&pageTitle=" + longName, "More"},
      {"an album", "/songs?type=album&id=al1&pageTitle=Ashes%20Tide", "More"},
      {"the albums", "/albums", "Sort Method"},
      {"an artist", "/artist_info?_id=ar1&name=Ella%20Brandt", "More"},
      {"the lyrics text", "/lyrics_info?id=s1", "More"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(navigator.push(c.location)) << c.name;
    // Laid out at the window's width, as the user sees it before pressing anything.
    testing::settle();
    QApplication::processEvents();
    QAbstractButton* button = toolbarButton(navigator.currentPage(), c.button);
    ASSERT_NE(button, nullptr) << c.name;
    QMenu* menu = menuOpenedBy(button);
    ASSERT_NE(menu, nullptr) << c.name;
    EXPECT_TRUE(placed.rect().contains(menu->geometry()))
        << c.name << ": the menu at " << menu->geometry().x() << "," << menu->geometry().y() << " "
        << menu->width() << "x" << menu->height();
    menu->close();
    QApplication::processEvents();
    navigator.pop();
  }

  // The settings page asks before a logout, as a dialog in the middle of the window.
  ASSERT_TRUE(navigator.push("/settings"));
  QApplication::processEvents();
  SettingsRow* logout = nullptr;
  for (SettingsRow* row : navigator.currentPage()->findChildren<SettingsRow*>()) {
    if (row->title() == "Logout") {
      logout = row;
    }
  }
  ASSERT_NE(logout, nullptr);
  logout->activate();
  SidePanelNotifier& panel = root.shell().notifiers().get<SidePanelNotifier>();
  ASSERT_TRUE(testing::processUntil([&] { return qobject_cast<ConfirmDialog*>(panel.content()) != nullptr; }));
  auto* view = root.shell().findChild<SidePanelView*>();
  ASSERT_NE(view, nullptr);
  const QRect dialog = view->restingGeometry();
  EXPECT_LE(std::abs(dialog.center().x() - root.shell().width() / 2), 1) << "not against the right edge";
  EXPECT_LE(std::abs(dialog.center().y() - root.shell().height() / 2), 1);
  panel.close();
  testing::processUntil([&] { return !panel.present(); });

  setShellNoticePresenter({});
  setServerActionToast({});
  setRootAppSetUp({});
  QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace lirafon
