#pragma once

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace lirafon {

// The libpulse functions the program calls, resolved at run time: linked, libpulse would load its
// own many libraries (sound files and their codecs) before the first window, for a stream only a
// signed-in user at the window needs.
struct PulseLibrary {
  decltype(&pa_threaded_mainloop_new) mainloopNew;
  decltype(&pa_threaded_mainloop_free) mainloopFree;
  decltype(&pa_threaded_mainloop_start) mainloopStart;
  decltype(&pa_threaded_mainloop_stop) mainloopStop;
  decltype(&pa_threaded_mainloop_lock) mainloopLock;
  decltype(&pa_threaded_mainloop_unlock) mainloopUnlock;
  decltype(&pa_threaded_mainloop_get_api) mainloopApi;
  decltype(&pa_context_new) contextNew;
  decltype(&pa_context_connect) contextConnect;
  decltype(&pa_context_disconnect) contextDisconnect;
  decltype(&pa_context_unref) contextUnref;
  decltype(&pa_context_get_state) contextState;
  decltype(&pa_context_set_state_callback) contextSetStateCallback;
  decltype(&pa_context_errno) contextErrno;
  decltype(&pa_strerror) strerror;
  decltype(&pa_stream_new) streamNew;
  decltype(&pa_stream_connect_playback) streamConnectPlayback;
  decltype(&pa_stream_disconnect) streamDisconnect;
  decltype(&pa_stream_unref) streamUnref;
  decltype(&pa_stream_get_state) streamState;
  decltype(&pa_stream_set_state_callback) streamSetStateCallback;
  decltype(&pa_usec_to_bytes) usecToBytes;
};

// Loads libpulse (soname version 0) once, on the first call from any thread, and keeps it loaded
// for the life of the process. Throws std::runtime_error naming what is missing when the library
// or one of its functions cannot be found; a later call tries again.
const PulseLibrary& pulseLibrary();

}  // namespace lirafon
