#include <gtest/gtest.h>

#include "playback/broadcast_channel.h"
#include "playback/debounce.h"
#include "playback/throttle.h"
#include "support/manual_clock.h"

namespace lirafon::testing {
namespace {

using std::chrono::milliseconds;

TEST(DebounceTest, RunsOnceAfterTheLastPullOfABurst) {
  ManualClock clock;
  int runs = 0;
  Debounce debounce(milliseconds(1000), [&] { ++runs; }, clock);
  debounce.pull();
  clock.advance(milliseconds(600));
  debounce.pull();
  clock.advance(milliseconds(600));
  EXPECT_EQ(runs, 0);
  clock.advance(milliseconds(400));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(debounce.pending());
  clock.advance(milliseconds(5000));
  EXPECT_EQ(runs, 1);
}

TEST(ThrottleTest, DropsCallsWithinTheWindowOfAnAcceptedOne) {
  ManualClock clock;
  Throttle throttle(milliseconds(500), clock);
  QStringList ran;
  EXPECT_TRUE(throttle.run([&] { ran << "first"; }));
  clock.advance(milliseconds(499));
  EXPECT_FALSE(throttle.run([&] { ran << "dropped"; }));
  clock.advance(milliseconds(1));
  EXPECT_TRUE(throttle.run([&] { ran << "after the window"; }));
  EXPECT_EQ(ran, (QStringList{"first", "after the window"}));
}

TEST(BroadcastChannelTest, DeliversAtOnceAndEndsWithTheContext) {
  BroadcastChannel<int> channel;
  QObject stays;
  auto leaves = std::make_unique<QObject>();
  QStringList seen;
  channel.subscribe(&stays, [&](int v) {
    seen << QStringLiteral("stays %1").arg(v);
    if (v == 1) {
      leaves.reset();
      // Subscribed while publishing: receives the next value first.
      channel.subscribe(&stays, [&](int w) { seen << QStringLiteral("late %1").arg(w); });
    }
  });
  channel.subscribe(leaves.get(), [&](int v) { seen << QStringLiteral("leaves %1").arg(v); });
  channel.publish(1);
  channel.publish(2);
  EXPECT_EQ(seen, (QStringList{"stays 1", "stays 2", "late 2"}));
  EXPECT_EQ(channel.subscriberCount(), 2u);
}

}  // namespace
}  // namespace lirafon::testing
