#pragma once

#include <QWidget>

#include <functional>

#include "app/routes/route_match.h"

namespace lirafon {

// Builds the page of one route from its match (its path and query values).
using RoutePageFactory = std::function<QWidget*(const RouteMatch& match)>;

// The page factories, by route path. The UI target registers one for every route; the
// application target knows no page, and a route without a factory shows a blank page.
class RoutePages {
 public:
  // False, with a warning logged, when the path is not a route of the table.
  bool add(const QString& routePath, RoutePageFactory factory);
  bool has(const QString& routePath) const { return factories_.contains(routePath); }
  // The page of the match; a blank page, with a warning logged, when no factory is registered
  // for its route.
  QWidget* build(const RouteMatch& match) const;

 private:
  QHash<QString, RoutePageFactory> factories_;
};

// The process's page factories, which `main` fills before the window is built.
RoutePages& appRoutePages();

}  // namespace lirafon
