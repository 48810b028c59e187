/*
 * Exercises an event bus whose fire only queues an event, with handlers running once the Qt event
 * loop turns. Each test subscribes handlers tied to a QObject context, fires, calls runLoop and
 * compares what the handlers recorded. The cases cover order, contexts destroyed at awkward
 * moments and firing from another thread.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

#include "core/event_bus.h"

namespace lirafon {
namespace {

struct PingEvent {
  int n;
};
struct NameEvent {
  QString name;
};

void runLoop() {
  QCoreApplication::processEvents();
}

TEST(EventBusTest, DeliversLaterInFireAndSubscriptionOrder) {
  EventBus bus;
  QObject owner;
  QStringList seen;
  bus.subscribe<PingEvent>(&owner, [&](const PingEvent& e) { seen << QString("a%1").arg(e.n); });
  bus.subscribe<NameEvent>(&owner, [&](const NameEvent& e) { seen << e.name; });
  bus.subscribe<PingEvent>(&owner, [&](const PingEvent& e) { seen << QString("b%1").arg(e.n); });

  bus.fire(PingEvent{1});
  bus.fire(NameEvent{"name"});
  bus.fire(PingEvent{2});
  // Still empty because no handler may run inside fire; a direct call would already have recorded
  // a1 here.
  EXPECT_TRUE(seen.isEmpty());
  runLoop();
  EXPECT_EQ(seen, (QStringList{"a1", "b1", "name", "a2", "b2"}));
}

TEST(EventBusTest, SubscriptionEndsWithItsContext) {
  EventBus bus;
  QObject stays;
  auto leaves = std::make_unique<QObject>();
  QStringList seen;
  bus.subscribe<PingEvent>(leaves.get(), [&](const PingEvent&) { seen << "leaves"; });
  bus.subscribe<PingEvent>(&stays, [&](const PingEvent&) { seen << "stays"; });

  bus.fire(PingEvent{1});
  // The context is alive at fire and gone at delivery, so "leaves" must not be recorded even for
  // the event already queued.
  leaves.reset();  // after the fire, before the delivery
  runLoop();
  bus.fire(PingEvent{2});
  runLoop();
  EXPECT_EQ(seen, (QStringList{"stays", "stays"}));
}

TEST(EventBusTest, HandlerMayEndAnotherSubscription) {
  EventBus bus;
  QObject first;
  auto second = std::make_unique<QObject>();
  QStringList seen;
  bus.subscribe<PingEvent>(&first, [&](const PingEvent&) {
    seen << "first";
    // Destroys the second context in the middle of delivering the same event, so the bus has to
    // recheck each context just before calling its handler.
    second.reset();
  });
  bus.subscribe<PingEvent>(second.get(), [&](const PingEvent&) { seen << "second"; });
  bus.fire(PingEvent{1});
  runLoop();
  EXPECT_EQ(seen, QStringList{"first"});
}

TEST(EventBusTest, EventsFiredOnOtherThreadsArriveOnTheLoop) {
  EventBus bus;
  QObject owner;
  std::thread::id deliveredOn;
  int received = 0;
  bus.subscribe<PingEvent>(&owner, [&](const PingEvent& e) {
    received = e.n;
    deliveredOn = std::this_thread::get_id();
  });
  std::thread firing([&] { bus.fire(PingEvent{7}); });
  // Joining first guarantees the event is queued before the loop runs once, and makes the plain
  // int and thread id free of races.
  firing.join();
  runLoop();
  EXPECT_EQ(received, 7);
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace lirafon
