#pragma once

#include "app/notifiers/flag_notifier.h"

namespace lirafon {

// Whether a server still has to be set up: true when the stored registry has no current server
// at creation (none stored, or signed out of); cleared by a successful login. The main layout
// shows the login page while it holds.
class ServerSetupNotifier : public FlagNotifier {
  Q_OBJECT

 public:
  explicit ServerSetupNotifier(QObject* parent = nullptr);
};

}  // namespace lirafon
