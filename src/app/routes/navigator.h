#pragma once

#include <QObject>
#include <QPointer>
#include <QStackedWidget>

#include <vector>

#include "app/routes/route_match.h"
#include "app/routes/route_pages.h"
#include "core/enums.h"

namespace lirafon {

// The history of pages over a stacked widget, which owns the pages. The home page "/" is the first page and is never
// popped. A covered page stays alive, with its state, until it is popped; page switches are
// immediate. Every step fires one RouteChangedEvent on `appEventBus`, the first page's push
// included, and then `changed`.
class Navigator : public QObject {
  Q_OBJECT

 public:
  Navigator(QStackedWidget& stack, const RoutePages& pages, QObject* parent = nullptr);
  // Each is false, and nothing changes, for a location that no route matches (logged).
  bool push(const QString& location);
  bool pushNamed(const QString& name, const RouteParameters& query = {});
  // Puts a page without a route of its own (a picker, a viewer) above the current page, taking
  // it over; it belongs to the location it was opened from.
  void pushPage(QWidget* page);
  // Puts the location's page in place of the current one.
  bool replace(const QString& location);
  // Goes back one page; false on the first page.
  bool pop();
  bool canPop() const { return entries_.size() > 1; }

  const RouteMatch& current() const { return entries_.back().match; }
  // The route of a page in the history, none for a widget that is no page of it.
  std::optional<RouteMatch> matchOf(const QWidget* page) const;
  QWidget* currentPage() const { return entries_.back().page; }
  int depth() const { return static_cast<int>(entries_.size()); }

 signals:
  void changed();

 private:
  struct Entry {
    RouteMatch match;
    QPointer<QWidget> page;
  };

  std::optional<RouteMatch> matchOrLog(const QString& location) const;
  Entry open(RouteMatch match);
  void close(QWidget* page);
  void announce(RouteChangedType type, const RouteMatch& route, const RouteMatch* previous);

  QStackedWidget& stack_;
  const RoutePages& pages_;
  std::vector<Entry> entries_;
};

}  // namespace lirafon
