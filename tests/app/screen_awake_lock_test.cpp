#include "app/screen_awake_lock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QObject>

#include "fake_screen_saver.h"

namespace lirafon {
namespace {

TEST(ScreenAwakeLockTest, HoldsAndReleasesTheSessionsInhibition) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    GTEST_SKIP() << "no session bus";
  }
  const QString service = QStringLiteral("org.lirafon.test.ScreenSaver%1").arg(QCoreApplication::applicationPid());
  testing::FakeScreenSaver screenSaver;
  ASSERT_TRUE(bus.registerService(service));
  ASSERT_TRUE(bus.registerObject("/org/freedesktop/ScreenSaver", &screenSaver, QDBusConnection::ExportAllSlots));
  {
    ScreenAwakeLock lock(bus, service);
    lock.setKeepScreenAwake(true);
    lock.setKeepScreenAwake(true);
    EXPECT_TRUE(lock.isHeld());
    lock.setKeepScreenAwake(false);
    lock.setKeepScreenAwake(false);
    EXPECT_FALSE(lock.isHeld());
    lock.setKeepScreenAwake(true);
  }
  EXPECT_EQ(screenSaver.calls, QStringList({"Inhibit Lirafon: Playing music", "UnInhibit 42",
                                            "Inhibit Lirafon: Playing music", "UnInhibit 42"}))
      << "the last hold ends with the lock";
  bus.unregisterObject("/org/freedesktop/ScreenSaver");
  bus.unregisterService(service);
}

TEST(ScreenAwakeLockTest, WithoutAScreensaverNothingIsHeld) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    GTEST_SKIP() << "no session bus";
  }
  ScreenAwakeLock lock(bus, QStringLiteral("org.lirafon.test.NoScreenSaver"));
  lock.setKeepScreenAwake(true);
  EXPECT_FALSE(lock.isHeld());
}

}  // namespace
}  // namespace lirafon
