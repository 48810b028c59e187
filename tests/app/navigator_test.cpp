#include "app/routes/navigator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include "app/routes/route_change_listener_model.h"
#include "app/routes/route_changed_event.h"
#include "core/event_bus.h"

namespace lirafon {
namespace {

class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Steps announced by earlier tests' navigators are not this test's.
    QCoreApplication::processEvents();
    pages_.add("/songs", [](const RouteMatch& match) {
      auto* page = new QLabel(match.query("pageTitle").value_or(QString()));
      page->setObjectName("songs");
      return page;
    });
    appEventBus().subscribe<RouteChangedEvent>(&context_, [this](const RouteChangedEvent& event) {
      events_.push_back(event);
    });
  }

  // The steps announced so far, delivered from the loop.
  std::vector<RouteChangedEvent> takeEvents() {
    QCoreApplication::processEvents();
    return std::exchange(events_, {});
  }

  QObject context_;
  RoutePages pages_;
  QStackedWidget stack_;
  std::vector<RouteChangedEvent> events_;
};

TEST_F(NavigatorTest, PushPopAndReplaceAnnounceEachStep) {
  Navigator navigator(stack_, pages_);
  auto events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, RouteChangedType::didPush);
  EXPECT_EQ(events[0].route.location, "/");
  EXPECT_FALSE(events[0].previousRoute);
  EXPECT_FALSE(navigator.canPop());
  EXPECT_FALSE(navigator.pop()) << "the home page stays";

  ASSERT_TRUE(navigator.push("/songs?pageTitle=First&type=all_music"));
  QWidget* first = navigator.currentPage();
  EXPECT_EQ(static_cast<QLabel*>(first)->text(), "First");
  ASSERT_TRUE(navigator.push("/search/abc"));
  EXPECT_EQ(navigator.currentPage()->objectName(), "unregisteredPage") << "no factory: a blank page";
  EXPECT_EQ(stack_.currentWidget(), navigator.currentPage());
  EXPECT_EQ(navigator.depth(), 3);
  events = takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, RouteChangedType::didPush);
  EXPECT_EQ(events[1].route.arguments, RouteParameters({{"keyword", "abc"}}));
  EXPECT_EQ(events[1].previousRoute->name, "songs");

  ASSERT_TRUE(navigator.replace("/albums"));
  events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, RouteChangedType::didReplace);
  EXPECT_EQ(events[0].route.location, "/albums");
  EXPECT_EQ(events[0].previousRoute->location, "/search/abc");
  EXPECT_EQ(navigator.depth(), 3);

  ASSERT_TRUE(navigator.pop());
  EXPECT_EQ(navigator.currentPage(), first) << "a covered page keeps its state";
  EXPECT_EQ(stack_.currentWidget(), first);
  events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, RouteChangedType::didPop);
  EXPECT_EQ(events[0].route.location, "/albums");
  EXPECT_EQ(events[0].previousRoute->location, "/songs?pageTitle=First&type=all_music");
  EXPECT_TRUE(navigator.canPop());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(stack_.count(), 2) << "the popped and the replaced pages are gone";
}

TEST_F(NavigatorTest, UnknownLocationsChangeNothing) {
  Navigator navigator(stack_, pages_);
  takeEvents();
  EXPECT_FALSE(navigator.push("/nowhere"));
  EXPECT_FALSE(navigator.replace("/nowhere"));
  EXPECT_FALSE(navigator.pushNamed("nowhere"));
  EXPECT_EQ(navigator.depth(), 1);
  EXPECT_TRUE(takeEvents().empty());
  EXPECT_TRUE(navigator.pushNamed("themeSettings"));
  EXPECT_EQ(navigator.current().location, "/settings/theme");
}

TEST_F(NavigatorTest, TwoSongListsAreTwoPages) {
  Navigator navigator(stack_, pages_);
  navigator.push("/songs?pageTitle=A&id=1");
  QWidget* first = navigator.currentPage();
  navigator.push("/songs?pageTitle=B&id=2");
  EXPECT_NE(navigator.currentPage(), first);
  EXPECT_EQ(navigator.current().arguments().value("pageTitle"), "B");
}

TEST(RoutePagesTest, OnlyRoutesOfTheTableTakeAFactory) {
  RoutePages pages;
  EXPECT_TRUE(pages.add("/albums", [](const RouteMatch&) { return new QWidget; }));
  EXPECT_FALSE(pages.add("/nowhere", [](const RouteMatch&) { return new QWidget; }));
  EXPECT_TRUE(pages.has("/albums"));
  EXPECT_FALSE(pages.has("/nowhere"));
}

TEST(RouteChangeListenerModelTest, FollowsTheTopPage) {
  RouteChangeListenerModel model;
  int notified = 0;
  QObject::connect(&model, &RouteChangeListenerModel::changed, [&] { ++notified; });
  const RouteSettings home{"/", "/", {}};
  const RouteSettings albums{"albums", "/albums", {}};
  model.onRouteChanged({RouteChangedType::didPush, albums, home});
  EXPECT_EQ(model.settings(), albums);
  model.onRouteChanged({RouteChangedType::didPop, albums, home});
  EXPECT_EQ(model.settings(), home);
  model.onRouteChanged({RouteChangedType::didPop, home, std::nullopt});
  model.onRouteChanged({RouteChangedType::didReplace, albums, home});
  model.onRouteChanged({RouteChangedType::didRemove, albums, home});
  EXPECT_EQ(model.settings(), home) << "these change nothing";
  EXPECT_EQ(notified, 5) << "but each notifies";
}

}  // namespace
}  // namespace lirafon
