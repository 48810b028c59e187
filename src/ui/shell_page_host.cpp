#include "ui/shell_page_host.h"

#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include "app/routes/navigator.h"
#include "app/start_up.h"
#include "app/window/root_app.h"
#include "library/library_sync_service.h"

namespace lirafon {

namespace {

Navigator* navigator() {
  RootApp* root = rootApp();
  return root ? &root->navigator() : nullptr;
}

// The page of the history that holds the widget (a toolbar's page may sit inside a frame).
const QWidget* pageOf(const Navigator& navigator, const QWidget* widget) {
  for (const QWidget* candidate = widget; candidate != nullptr; candidate = candidate->parentWidget()) {
    if (navigator.matchOf(candidate)) {
      return candidate;
    }
  }
  return nullptr;
}

}  // namespace

bool ShellPageHost::canPop(const QWidget* page) const {
  const Navigator* history = navigator();
  return history && history->canPop() && pageOf(*history, page) == history->currentPage();
}

void ShellPageHost::pop(QWidget* page) {
  if (canPop(page)) {
    navigator()->pop();
  }
}

void ShellPageHost::push(const QString& location, const QVariantMap& query) {
  Navigator* history = navigator();
  if (!history) {
    return;
  }
  QUrlQuery members;
  for (auto it = query.begin(); it != query.end(); ++it) {
    members.addQueryItem(it.key(), it.value().toString());
  }
  history->push(query.isEmpty() ? location : location + QLatin1Char('?') + members.toString(QUrl::FullyEncoded));
}

std::optional<QString> ShellPageHost::locationOf(const QWidget* page) const {
  const Navigator* history = navigator();
  const QWidget* found = history ? pageOf(*history, page) : nullptr;
  if (found == nullptr) {
    return std::nullopt;
  }
  const QString location = history->matchOf(found)->location;
  return location.section(QLatin1Char('?'), 0, 0);
}

QString ShellPageHost::localBuildNumber() const {
  return appBuildNumber();
}

void ShellPageHost::reconnect() {
  LibrarySyncService::instance()->checkServerThenRefreshScanStatus();
}

}  // namespace lirafon
