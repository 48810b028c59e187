#include "ui/shell_page_host.h"

#include <QWidget>

#include "app/routes/navigator.h"
#include "app/routes/route_table.h"
#include "library/library_sync_service.h"

namespace lirafon {

ShellPageHost::ShellPageHost(Navigator& navigator, QObject* parent) : PageHost(parent), navigator_(navigator) {}

bool ShellPageHost::isCurrent(const QWidget* page) const {
  const QWidget* current = navigator_.currentPage();
  return page != nullptr && current != nullptr && (page == current || current->isAncestorOf(page));
}

bool ShellPageHost::canPop(const QWidget* page) const {
  return navigator_.canPop() && isCurrent(page);
}

void ShellPageHost::pop(QWidget* page) {
  if (canPop(page)) {
    navigator_.pop();
  }
}

void ShellPageHost::push(const QString& location, const QVariantMap& query) {
  RouteParameters parameters;
  for (auto it = query.constBegin(); it != query.constEnd(); ++it) {
    parameters.insert(it.key(), it.value().toString());
  }
  navigator_.push(locationWithQuery(location, parameters));
}

std::optional<QString> ShellPageHost::locationOf(const QWidget* page) const {
  if (!isCurrent(page)) {
    return std::nullopt;
  }
  const QString& location = navigator_.current().location;
  return location.section(QLatin1Char('?'), 0, 0);
}

void ShellPageHost::reconnect() {
  if (const std::shared_ptr<LibrarySyncService> sync = LibrarySyncService::instance()) {
    sync->checkServerThenRefreshScanStatus();
  }
}

}  // namespace lirafon
