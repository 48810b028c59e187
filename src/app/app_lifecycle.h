#pragma once

#include <QString>

namespace lirafon {

// The lifecycle text of a state of the Qt application: active is resumed, inactive (no window
// of the program has the focus) inactive, hidden hidden, suspended paused.
QString lifecycleStateText(Qt::ApplicationState state);

// One lifecycle message: logs it at debug level, sets `isInBackground` (true after paused or
// inactive) and fires AppLifecycleEvent with the text unchanged. Returns the text, as the reply.
QString onLifecycleMessage(const QString& state, bool backFromHidden = false);

// Whether the last lifecycle message put the program in the background; false at start.
bool isInBackground();

// Turns every state change of the application into a lifecycle message; a resumed after the
// main window (the root app's, when there is one) was minimised or hidden is back from hidden.
void installLifecycleHandler();

}  // namespace lirafon
