#include "ui/view_set_up.h"

#include "app/routes/route_pages.h"
#include "app/routes/route_table.h"
#include "app/shell_notices.h"
#include "app/window/root_app.h"
#include "app/window/shell_playback.h"
#include "app/window/window_shell.h"
#include "core/text_pair.h"
#include "playback/cover_file_lookup.h"
#include "servers/run_server_action.h"
#include "ui/common/cover_source.h"
#include "ui/common/side_panel_notifier.h"
#include "ui/common/side_panel_view.h"
#include "ui/common/toast_overlay.h"
#include "ui/common/toasts.h"
#include "ui/library/library_song_list_page.h"
#include "ui/login/login_page.h"
#include "ui/placeholder_page.h"
#include "ui/sidebar/main_layout_panels.h"

namespace lirafon {

namespace {

// Every cover view's file: the server's or the custom service's cover through the cover cache,
// which limits the fetches at once.
QCoro::Task<std::optional<QString>> coverFileOfSource(CoverSource source) {
  auto fetching = fetchCoverFile(std::move(source));
  const CoverFile found = co_await fetching;
  co_return found.filePath;
}

}  // namespace

void registerViews() {
  setCoverFetcher(coverFileOfSource);
  RoutePages& pages = appRoutePages();
  // Every route first gets the placeholder; each page below replaces it with its own screen.
  for (const RouteSpec& route : appRoutes()) {
    pages.add(route.path, buildPlaceholderPage);
  }
  registerLibrarySongListPage();
  setRootAppSetUp(setUpRootViews);
}

void setUpRootViews(RootApp& root) {
  WindowShell& shell = root.shell();
  new SidePanelView(&shell, &shell.notifiers().get<SidePanelNotifier>());
  new ToastOverlay(&shell);
  shell.setLoginPage(new LoginPage(LoginServices::ofProcess(), shell.notifiers()));
  installMainLayoutPanels(shell, [&root] { root.playback().toggleFavouriteOfCurrentSong(); });
  setShellNoticePresenter([](NoticeKind kind, const QString& text) {
    if (kind == NoticeKind::warning) {
      showWarningToast(text);
    } else {
      showErrorToast(text);
    }
  });
  setServerActionToast([](const std::optional<TextPair>& text) {
    showErrorToast(text ? std::optional(textOf(*text)) : std::nullopt);
  });
}

}  // namespace lirafon
