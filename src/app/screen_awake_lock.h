#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace lirafon {

// Keeps the screen awake through the session's screensaver inhibition
// (org.freedesktop.ScreenSaver). Without such a service the lock does nothing; that is logged
// once.
class ScreenAwakeLock {
 public:
  explicit ScreenAwakeLock(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QString service = QStringLiteral("org.freedesktop.ScreenSaver"));
  ~ScreenAwakeLock();
  ScreenAwakeLock(const ScreenAwakeLock&) = delete;
  ScreenAwakeLock& operator=(const ScreenAwakeLock&) = delete;

  // Holding again, or releasing what is not held, does nothing.
  void setKeepScreenAwake(bool keep);
  bool isHeld() const { return cookie_.has_value(); }

 private:
  QDBusConnection bus_;
  QString service_;
  std::optional<uint> cookie_;
  bool unavailableLogged_ = false;
};

// The process's lock.
ScreenAwakeLock& screenAwakeLock();
void setKeepScreenAwake(bool keep);
void disableKeepScreenOn();

}  // namespace lirafon
