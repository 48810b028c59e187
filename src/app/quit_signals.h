#pragma once

namespace lirafon {

// SIGTERM and SIGINT end the event loop the normal way, so pending settings and log entries
// are still written. Needs the application object.
void quitOnSignals();

}  // namespace lirafon
