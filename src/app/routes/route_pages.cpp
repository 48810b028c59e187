/*
 * Maps route patterns to the functions that build their pages, taking only paths found in the
 * route table and falling back to a blank widget.
 */
#include "app/routes/route_pages.h"

#include <algorithm>

#include "app/routes/route_table.h"
#include "core/logger.h"

namespace lirafon {

bool RoutePages::add(const QString& routePath, RoutePageFactory factory) {
  const QList<RouteSpec>& routes = appRoutes();
  const bool known = std::any_of(routes.begin(), routes.end(),
                                 [&](const RouteSpec& route) { return route.path == routePath; });
  if (!known) {
    logWarning(QStringLiteral("未知的页面路由：") + routePath);
    return false;
  }
  // A second factory for the same path replaces the first.
  factories_.insert(routePath, std::move(factory));
  return true;
}

QWidget* RoutePages::build(const RouteMatch& match) const {
  // The key is the pattern, so "/search/a" and "/search/b" share the factory of
  // "/search/:keyword".
  const auto found = factories_.constFind(match.pattern);
  if (found != factories_.constEnd()) {
    return (*found)(match);
  }
  logWarning(QStringLiteral("页面未注册：") + match.pattern);
  auto* blank = new QWidget;
  blank->setObjectName(QStringLiteral("unregisteredPage"));
  return blank;
}

RoutePages& appRoutePages() {
  static RoutePages pages;
  return pages;
}

}  // namespace lirafon
