#include "app/routes/route_pages.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "core/text_pair.h"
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
  factories_.insert(routePath, std::move(factory));
  return true;
}

QWidget* RoutePages::build(const RouteMatch& match) const {
  const auto found = factories_.constFind(match.pattern);
  return found == factories_.constEnd() ? buildPlaceholderPage(match) : (*found)(match);
}

RoutePages& appRoutePages() {
  static RoutePages pages;
  return pages;
}

QWidget* buildPlaceholderPage(const RouteMatch& match) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("placeholderPage"));
  auto* layout = new QVBoxLayout(page);
  auto* text = new QLabel(tr2(QStringLiteral("此页面尚未完成"), QStringLiteral("This page is not ready yet")));
  auto* location = new QLabel(match.location);
  // The location may hold text from a server (a search keyword, a playlist's name).
  location->setTextFormat(Qt::PlainText);
  location->setForegroundRole(QPalette::PlaceholderText);
  for (QLabel* label : {text, location}) {
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  layout->addStretch();
  layout->insertStretch(0);
  return page;
}

}  // namespace lirafon
