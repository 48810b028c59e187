#pragma once

#include <QObject>
#include <QStringList>

namespace lirafon::testing {

// The session's screensaver as the lock talks to it: hands out cookies and takes them back.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  QStringList calls;

 public slots:
  uint Inhibit(const QString& application, const QString& reason) {
    calls << "Inhibit " + application + ": " + reason;
    return 42;
  }
  void UnInhibit(uint cookie) { calls << "UnInhibit " + QString::number(cookie); }
};

}  // namespace lirafon::testing
