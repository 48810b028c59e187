#pragma once

#include <mpv/client.h>

namespace lirafon {

// The libmpv functions the program calls, resolved at run time. Linking libmpv into the
// executable costs about half a second before main (its own dependencies are many), so it is
// loaded only when sound is first needed.
struct MpvLibrary {
  decltype(&mpv_create) create;
  decltype(&mpv_initialize) initialize;
  decltype(&mpv_terminate_destroy) terminateDestroy;
  decltype(&mpv_set_option_string) setOptionString;
  decltype(&mpv_request_log_messages) requestLogMessages;
  decltype(&mpv_observe_property) observeProperty;
  decltype(&mpv_unobserve_property) unobserveProperty;
  decltype(&mpv_hook_add) hookAdd;
  decltype(&mpv_hook_continue) hookContinue;
  decltype(&mpv_set_wakeup_callback) setWakeupCallback;
  decltype(&mpv_wait_event) waitEvent;
  decltype(&mpv_command) command;
  decltype(&mpv_set_property) setProperty;
  decltype(&mpv_set_property_string) setPropertyString;
  decltype(&mpv_get_property) getProperty;
};

// Loads libmpv (soname version 2) once, on the first call from any thread, and keeps it loaded
// for the life of the process. Throws std::runtime_error naming what is missing when the
// library or one of its functions cannot be found; a later call tries again.
const MpvLibrary& mpvLibrary();

}  // namespace lirafon
