/*
 * Fills a table of libpulse function pointers by looking the functions up by name at run time, and
 * gives callers a reference to the loaded table.
 */
#include "playback/pulse_library.h"

#include "playback/run_time_library.h"

namespace lirafon {

namespace {

// Each name is only a string to the compiler, which cannot tell whether it belongs to the field
// beside it. A new function needs a field typed from the same pa_ function and a line here;
// without the line its pointer stays null from the initialization.
PulseLibrary load() {
  RunTimeLibrary library(QStringLiteral("pulse"), 0);
  PulseLibrary functions{};
  library.resolve("pa_threaded_mainloop_new", functions.mainloopNew);
  library.resolve("pa_threaded_mainloop_free", functions.mainloopFree);
  library.resolve("pa_threaded_mainloop_start", functions.mainloopStart);
  library.resolve("pa_threaded_mainloop_stop", functions.mainloopStop);
  library.resolve("pa_threaded_mainloop_lock", functions.mainloopLock);
  library.resolve("pa_threaded_mainloop_unlock", functions.mainloopUnlock);
  library.resolve("pa_threaded_mainloop_get_api", functions.mainloopApi);
  library.resolve("pa_context_new", functions.contextNew);
  library.resolve("pa_context_connect", functions.contextConnect);
  library.resolve("pa_context_disconnect", functions.contextDisconnect);
  library.resolve("pa_context_unref", functions.contextUnref);
  library.resolve("pa_context_get_state", functions.contextState);
  library.resolve("pa_context_set_state_callback", functions.contextSetStateCallback);
  library.resolve("pa_context_errno", functions.contextErrno);
  library.resolve("pa_strerror", functions.strerror);
  library.resolve("pa_stream_new", functions.streamNew);
  library.resolve("pa_stream_connect_playback", functions.streamConnectPlayback);
  library.resolve("pa_stream_disconnect", functions.streamDisconnect);
  library.resolve("pa_stream_unref", functions.streamUnref);
  library.resolve("pa_stream_get_state", functions.streamState);
  library.resolve("pa_stream_set_state_callback", functions.streamSetStateCallback);
  library.resolve("pa_usec_to_bytes", functions.usecToBytes);
  return functions;
}

}  // namespace

const PulseLibrary& pulseLibrary() {
  // Passes the function itself rather than its result, which leaves it to loadedOnce when to run
  // it.
  return loadedOnce(load);
}

}  // namespace lirafon
