/*
 * Keeps the screen from blanking by asking the desktop's screensaver service over D-Bus. An
 * Inhibit call returns a cookie, which is kept while the lock is held and handed back with
 * UnInhibit. The free functions at the end work on one shared lock.
 */
#include "app/screen_awake_lock.h"

#include <QDBusMessage>

#include "core/logger.h"

namespace lirafon {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// A screensaver that does not answer must not stall the window for long.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

ScreenAwakeLock::ScreenAwakeLock(QDBusConnection bus, QString service) : bus_(std::move(bus)), service_(std::move(service)) {}

ScreenAwakeLock::~ScreenAwakeLock() {
  setKeepScreenAwake(false);
}

void ScreenAwakeLock::setKeepScreenAwake(bool keep) {
  // Repeating the present state sends nothing, so a second Inhibit cannot overwrite a cookie still
  // needed for the release.
  if (keep == isHeld()) {
    return;
  }
  if (!keep) {
    QDBusMessage release = QDBusMessage::createMethodCall(service_, kPath, kInterface, QStringLiteral("UnInhibit"));
    release << *cookie_;
    bus_.call(release, QDBus::Block, kCallTimeoutMs);
    // Dropped without looking at the reply, so the lock counts as released even when the call
    // fails.
    cookie_.reset();
    return;
  }
  QDBusMessage inhibit = QDBusMessage::createMethodCall(service_, kPath, kInterface, QStringLiteral("Inhibit"));
  inhibit << QStringLiteral("Lirafon") << QStringLiteral("Playing music");
  const QDBusMessage reply = bus_.call(inhibit, QDBus::Block, kCallTimeoutMs);
  // Without a cookie the lock stays unheld, and the next request to keep the screen on tries
  // again.
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
    cookie_ = reply.arguments().constFirst().toUInt();
  } else if (!unavailableLogged_) {
    unavailableLogged_ = true;
    logWarning(QStringLiteral("无法保持屏幕常亮：") + reply.errorMessage());
  }
}

ScreenAwakeLock& screenAwakeLock() {
  // Never destroyed: the service drops the inhibition of a client that leaves the bus.
  static auto* lock = new ScreenAwakeLock;
  return *lock;
}

void setKeepScreenAwake(bool keep) {
  screenAwakeLock().setKeepScreenAwake(keep);
}

void disableKeepScreenOn() {
  setKeepScreenAwake(false);
}

}  // namespace lirafon
