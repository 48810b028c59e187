/*
 * Keeps a vector of matches and pages in step with a stacked widget. A step by location resolves
 * it first, then changes the stack and the vector, and announces last, so listeners see the
 * finished state. pushNamed ends in push, whereas pushPage skips the route table and borrows the
 * current match.
 */
#include "app/routes/navigator.h"

#include "app/routes/route_changed_event.h"
#include "app/routes/route_table.h"
#include "core/event_bus.h"
#include "core/logger.h"

namespace lirafon {

Navigator::Navigator(QStackedWidget& stack, const RoutePages& pages, QObject* parent)
    : QObject(parent), stack_(stack), pages_(pages) {
  // Dereferenced without a check, which relies on the route table holding "/".
  entries_.push_back(open(*matchRoute(QStringLiteral("/"))));
  announce(RouteChangedType::didPush, current(), nullptr);
}

void Navigator::close(QWidget* page) {
  // Entries hold their page weakly, so this is null when the widget was already deleted elsewhere.
  if (page != nullptr) {
    stack_.removeWidget(page);
    // Later: the step may have been asked for by the page itself, from one of its own handlers.
    page->deleteLater();
  }
}

std::optional<RouteMatch> Navigator::matchOrLog(const QString& location) const {
  std::optional<RouteMatch> match = matchRoute(location);
  if (!match) {
    logWarning(QStringLiteral("未找到页面：") + location);
  }
  return match;
}

Navigator::Entry Navigator::open(RouteMatch match) {
  QWidget* page = pages_.build(match);
  stack_.addWidget(page);
  stack_.setCurrentWidget(page);
  return {std::move(match), page};
}

void Navigator::announce(RouteChangedType type, const RouteMatch& route, const RouteMatch* previous) {
  // Both settings are copied into the event before it fires, since a listener that navigates can
  // move or free the entries the references point to.
  RouteChangedEvent event{.type = type, .route = route.settings()};
  if (previous != nullptr) {
    event.previousRoute = previous->settings();
  }
  appEventBus().fire(std::move(event));
  emit changed();
}

std::optional<RouteMatch> Navigator::matchOf(const QWidget* page) const {
  for (const Entry& entry : entries_) {
    // Entries whose widget is gone hold null, so a null argument must not match them.
    if (page != nullptr && entry.page == page) {
      return entry.match;
    }
  }
  return std::nullopt;
}

bool Navigator::push(const QString& location) {
  std::optional<RouteMatch> match = matchOrLog(location);
  if (!match) {
    return false;
  }
  entries_.push_back(open(std::move(*match)));
  announce(RouteChangedType::didPush, current(), &entries_[entries_.size() - 2].match);
  return true;
}

void Navigator::pushPage(QWidget* page) {
  stack_.addWidget(page);
  stack_.setCurrentWidget(page);
  entries_.push_back({current(), page});
  announce(RouteChangedType::didPush, current(), &entries_[entries_.size() - 2].match);
}

bool Navigator::pushNamed(const QString& name, const RouteParameters& query) {
  const std::optional<QString> location = locationOfNamedRoute(name, query);
  if (!location) {
    logWarning(QStringLiteral("未找到页面：") + name);
    return false;
  }
  return push(*location);
}

bool Navigator::replace(const QString& location) {
  std::optional<RouteMatch> match = matchOrLog(location);
  if (!match) {
    return false;
  }
  Entry replaced = std::move(entries_.back());
  // The new page is shown before the old one is removed, so the stack does not switch to some
  // other page in between.
  entries_.back() = open(std::move(*match));
  close(replaced.page);
  announce(RouteChangedType::didReplace, current(), &replaced.match);
  return true;
}

bool Navigator::pop() {
  if (!canPop()) {
    return false;
  }
  Entry popped = std::move(entries_.back());
  entries_.pop_back();
  // The page below becomes current before the popped one leaves the stack, for the same reason as
  // in replace.
  stack_.setCurrentWidget(currentPage());
  close(popped.page);
  announce(RouteChangedType::didPop, popped.match, &current());
  return true;
}

}  // namespace lirafon
