#pragma once

#include <QObject>

namespace lirafon {

// Whether a server still has to be set up: true when the stored registry holds no server at
// creation; cleared by a successful login. The main layout shows the login page while it holds.
class ServerSetupNotifier : public QObject {
  Q_OBJECT

 public:
  explicit ServerSetupNotifier(QObject* parent = nullptr);

  bool needsSetup() const { return needsSetup_; }
  void setNeedsSetup(bool needsSetup);

 signals:
  void changed();

 private:
  bool needsSetup_;
};

}  // namespace lirafon
