#include "ui/view_set_up.h"

#include <QApplication>
#include <QPointer>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/latest_version_notifier.h"
#include "app/notifiers/now_playing_visibility.h"
#include "app/notifiers/playlists_notifier.h"
#include "app/notifiers/quote_notifier.h"
#include "app/notifiers/server_setup_notifier.h"
#include "app/playback_start.h"
#include "app/routes/navigator.h"
#include "app/routes/route_pages.h"
#include "app/routes/route_query.h"
#include "app/routes/route_table.h"
#include "app/shell_notices.h"
#include "app/update_check.h"
#include "app/window/after_first_frame.h"
#include "app/window/app_menu_bar.h"
#include "app/window/root_app.h"
#include "app/window/shell_playback.h"
#include "app/window/window_shell.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/text_pair.h"
#include "library/home_data_notifier.h"
#include "library/library_sync_service.h"
#include "playback/auto_download.h"
#include "playback/cover_file_lookup.h"
#include "playback/download_queue.h"
#include "playback/playback_starter.h"
#include "playback/sound_services.h"
#include "servers/run_server_action.h"
#include "servers/server_connection_monitor.h"
#include "ui/openers/artist_page_opener.h"
#include "ui/covers/cover_source.h"
#include "ui/kit/list_footer.h"
#include "ui/server_accounts/login_changed_event.h"
#include "ui/kit/mobile_network_prompt.h"
#include "ui/openers/open_link.h"
#include "ui/openers/opener_slot.h"
#include "ui/kit/page_host.h"
#include "ui/kit/page_scaffold.h"
#include "ui/settings/placeholder_page.h"
#include "ui/kit/popup_placement.h"
#include "ui/kit/side_panel_notifier.h"
#include "ui/kit/side_panel_view.h"
#include "ui/song_actions/song_list_controller.h"
#include "ui/song_actions/song_list_playback.h"
#include "ui/kit/toast_overlay.h"
#include "ui/kit/toasts.h"
#include "ui/desktop_lyrics/desktop_lyrics_set_up.h"
#include "ui/downloads/download_dialog_openers.h"
#include "ui/downloads/download_manager_page.h"
#include "ui/home/home_page.h"
#include "ui/library/artists/open_artist_page.h"
#include "ui/library/browse_pages.h"
#include "ui/library/library_song_list_page.h"
#include "ui/login/login_page.h"
#include "ui/main_layout_panels.h"
#include "ui/now_playing/lyrics/lyrics_text_page.h"
#include "ui/now_playing/auto_play_prompt.h"
#include "ui/now_playing/now_playing_views.h"
#include "ui/player_bar/player_control_bar.h"
#include "ui/settings/settings_routes.h"
#include "ui/shell_page_host.h"
#include "ui/song_menu/sleep_timer_sheet.h"
#include "ui/song_menu/song_menu_panel.h"

namespace lirafon {

namespace {

// The window's navigator, found when a hook runs: the first page is built with the window.
Navigator* shellNavigator() {
  RootApp* root = rootApp();
  return root ? &root->navigator() : nullptr;
}

QCoro::Task<void> refreshPlaylists() {
  if (AppNotifiers* notifiers = appNotifiers()) {
    auto refreshing = notifiers->get<PlaylistsNotifier>().refreshPlaylistsWithSongs();
    co_await refreshing;
  }
}

HomeConnections processHomeConnections() {
  return {
      .refreshPlaylists = refreshPlaylists,
      .autoDownloadSongs = [] { autoDownloadSongs(); },
      .syncLibrary = [] { LibrarySyncService::instance()->syncAll(false); },
      .refreshDownloadQueueCount = []() -> QCoro::Task<void> {
        auto counting = DownloadQueue::instance().refreshDownloadQueueCount();
        co_await counting;
      },
      .initializePlayback = initializePlayback,
      .wantsAutoPlay = wantsAutoPlayOnStart,
      .autoPlayCountdown = []() -> QCoro::Task<bool> {
        RootApp* root = rootApp();
        if (root == nullptr) {
          co_return false;
        }
        auto counting = runAutoPlayPrompt(&root->shell());
        co_return co_await counting;
      },
      .play = playCurrentPlayer,
      .checkConnection = [] { ServerConnectionMonitor::instance().checkConnection(); },
      .clearHomeData =
          [] {
            if (AppNotifiers* notifiers = appNotifiers()) {
              notifiers->get<HomeDataNotifier>().clear();
            }
          },
      .clearPlaylists =
          [] {
            if (AppNotifiers* notifiers = appNotifiers()) {
              notifiers->get<PlaylistsNotifier>().setPlaylists({});
            }
          },
      .goHome =
          [] {
            if (Navigator* navigator = shellNavigator()) {
              while (navigator->canPop()) {
                navigator->pop();
              }
            }
          },
      .checkForUpdateAfterFirstFrame =
          [] {
            if (AppNotifiers* notifiers = appNotifiers()) {
              checkForUpdateAfterFirstFrame(notifiers->get<LatestVersionNotifier>(),
                                            ServerConnectionMonitor::instance());
            } else {
              ServerConnectionMonitor::instance().checkConnection();
            }
          },
  };
}

HomeSectionsModel::Hooks processHomeSectionHooks() {
  return {
      .openSongList =
          [](const PageInfo& source) {
            if (Navigator* navigator = shellNavigator()) {
              navigator->pushNamed(QStringLiteral("songs"), routeQueryOf(source));
            }
          },
      .play = [](SongListController& list, int row) { playSongListFrom(songListPlayback(), &list, row); },
  };
}

QWidget* buildHomePage(const RouteMatch&) {
  AppNotifiers* notifiers = appNotifiers();
  if (notifiers == nullptr) {
    logError(QStringLiteral("首页需要主窗口的通知器"));
    return new QWidget;
  }
  auto* home = new HomePage(processHomeConnections(), notifiers->get<HomeDataNotifier>(), processHomeSectionHooks(),
                            notifiers);
  return new DesktopPageScaffold(std::nullopt, {}, home);
}

// What starting playback shows: the loading toast while a queue is built, its notes, the
// question before streaming over a mobile connection, and the now-playing page it may open.
void installPlaybackStartViews() {
  PlaybackStarter& starter = PlaybackStarter::instance();
  PlaybackStartHooks hooks = starter.hooks();
  hooks.showLoadingToast = [] { showLoadingToast(); };
  hooks.hideLoadingToast = hideLoadingToast;
  hooks.showInfoToast = [](const TextPair& text) { showInfoToast(textOf(text)); };
  hooks.confirmMobileStream = askToStreamOverMobile;
  hooks.showNowPlaying = showNowPlaying;
  starter.setHooks(std::move(hooks));
}

// Every cover view's file: the server's or the custom service's cover through the cover cache,
// which limits the fetches at once.
QCoro::Task<std::optional<QString>> coverFileOfSource(CoverSource source) {
  auto fetching = fetchCoverFile(std::move(source));
  const CoverFile found = co_await fetching;
  co_return found.filePath;
}

}  // namespace

void installScreenOpeners() {
  installOpeners(songMenuPanelOpener());
  installOpeners(downloadDialogOpeners());
  installOpeners(ArtistPageOpener{.openArtistPage = openArtistPageOfSong});
}

void registerViews() {
  setCoverFetcher(coverFileOfSource);
  installScreenOpeners();
  RoutePages& pages = appRoutePages();
  // Every route first gets the placeholder; each page below replaces it with its own screen.
  for (const RouteSpec& route : appRoutes()) {
    pages.add(route.path, buildPlaceholderPage);
  }
  PageHost::install(new ShellPageHost(qApp));
  installPlaybackStartViews();
  pages.add(QStringLiteral("/"), buildHomePage);
  registerLibrarySongListPage();
  registerSettingsPages({.buildSleepTimerSheet = [] { return buildSleepTimerSheet(); }});
  registerLibraryBrowsePages();
  registerLyricsTextPage();
  registerDownloadPages();
  // A login or a logout leaves no transfer of the old session running; a logout closes the sound
  // output kept awake for it.
  appEventBus().subscribe<LoginChangedEvent>(qApp, [](const LoginChangedEvent& event) {
    DownloadQueue::instance().resetDownloadCancelToken();
    if (!event.loggedIn) {
      releaseSoundOutput();
    }
  });
  setRootAppSetUp(setUpRootViews);
}

namespace {

// The pages' toolbars reach the shell through the page host; the lists' footers show the quote.
void installPageHost(WindowShell& shell) {
  AppNotifiers& notifiers = shell.notifiers();
  // Installed when the views were registered, since the window builds its first page with it.
  if (auto* host = qobject_cast<ShellPageHost*>(PageHost::current())) {
    host->attach(shell.navigator(), notifiers.get<LatestVersionNotifier>(), notifiers.get<SidePanelNotifier>());
  } else {
    logError(QStringLiteral("主窗口的页面宿主未安装"));
  }
  // The footers may outlive the shell's notifiers during tear-down; then they show no quote.
  ListFooter::setQuoteLookup(
      [notifiers = QPointer<AppNotifiers>(&notifiers)](const QWidget*) -> std::optional<QString> {
        return notifiers ? notifiers->get<QuoteNotifier>().quote() : std::nullopt;
      });
}

// The login page while signed in and the now-playing view lie hidden over the pages: the first
// frame waits for neither. The login page is there by the time it shows; the now-playing view
// (a megabyte and more of widgets) is built when it is first opened: a session that never opens
// it holds none of it.
void buildHiddenLayers(RootApp& root) {
  WindowShell& shell = root.shell();
  buildAfterFirstFrame(root.window(), shell.notifiers().get<ServerSetupNotifier>(), [&shell] {
    shell.setLoginPage(new LoginPage(LoginServices::ofProcess(), shell.notifiers()));
  });
  buildWhenFirstWanted(shell, nowPlayingVisible(), [&shell] {
    installNowPlayingViews(shell, {.buildPlayerBar = [&shell]() -> QWidget* { return buildPlayerBar(shell, false); },
                                   .openQueuePanel =
                                       [&shell] { openPlayQueuePanel(shell.notifiers().get<SidePanelNotifier>()); }});
  });
}

}  // namespace

void setUpRootViews(RootApp& root) {
  WindowShell& shell = root.shell();
  new PopupPlacement(&shell);
  new SidePanelView(&shell, &shell.notifiers().get<SidePanelNotifier>());
  new ToastOverlay(&shell);
  installPageHost(shell);
  installMainLayoutPanels(shell);
  startDesktopLyrics(root);
  buildHiddenLayers(root);
  setShellNoticePresenter([](NoticeKind kind, const QString& text) {
    if (kind == NoticeKind::warning) {
      showWarningToast(text);
    } else {
      showErrorToast(text);
    }
  });
  setHelpLinkOpener([](const QUrl& url) { openLink(url.toString()); });
  setServerActionToast([](const std::optional<TextPair>& text) {
    showErrorToast(text ? std::optional(textOf(*text)) : std::nullopt);
  });
}

}  // namespace lirafon
