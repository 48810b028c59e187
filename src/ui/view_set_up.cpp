#include "ui/view_set_up.h"

#include <QPointer>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/latest_version_notifier.h"
#include "app/notifiers/quote_notifier.h"
#include "app/routes/route_pages.h"
#include "app/routes/route_table.h"
#include "app/shell_notices.h"
#include "app/window/root_app.h"
#include "app/window/shell_playback.h"
#include "app/window/window_shell.h"
#include "core/text_pair.h"
#include "servers/run_server_action.h"
#include "ui/common/list_footer.h"
#include "ui/common/page_host.h"
#include "ui/common/side_panel_notifier.h"
#include "ui/common/side_panel_view.h"
#include "ui/common/toast_overlay.h"
#include "ui/common/toasts.h"
#include "ui/library/browse_pages.h"
#include "ui/library/library_song_list_page.h"
#include "ui/login/login_page.h"
#include "ui/placeholder_page.h"
#include "ui/settings/settings_routes.h"
#include "ui/shell_page_host.h"
#include "ui/sidebar/main_layout_panels.h"

namespace lirafon {

void registerViews() {
  RoutePages& pages = appRoutePages();
  // Every route first gets the placeholder; each page below replaces it with its own screen.
  for (const RouteSpec& route : appRoutes()) {
    pages.add(route.path, buildPlaceholderPage);
  }
  registerLibrarySongListPage();
  registerSettingsPages();
  registerLibraryBrowsePages();
  setRootAppSetUp(setUpRootViews);
}

namespace {

// The pages' toolbars reach the shell through the page host; the lists' footers show the quote.
void installPageHost(WindowShell& shell) {
  AppNotifiers& notifiers = shell.notifiers();
  PageHost::install(new ShellPageHost(shell.navigator(), notifiers.get<LatestVersionNotifier>(),
                                      notifiers.get<SidePanelNotifier>(), &shell));
  // The footers may outlive the shell's notifiers during tear-down; then they show no quote.
  ListFooter::setQuoteLookup(
      [notifiers = QPointer<AppNotifiers>(&notifiers)](const QWidget*) -> std::optional<QString> {
        return notifiers ? notifiers->get<QuoteNotifier>().quote() : std::nullopt;
      });
}

}  // namespace

void setUpRootViews(RootApp& root) {
  WindowShell& shell = root.shell();
  new SidePanelView(&shell, &shell.notifiers().get<SidePanelNotifier>());
  new ToastOverlay(&shell);
  installPageHost(shell);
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
