#include "playback/mpv_library.h"

#include <QLibrary>
#include <QString>

#include <mutex>
#include <optional>
#include <stdexcept>

namespace lirafon {

namespace {

constexpr int kSonameVersion = 2;

template <typename Function>
void resolveInto(QLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.resolve(name));
  if (!function) {
    throw std::runtime_error(std::string("libmpv has no function ") + name);
  }
}

MpvLibrary load() {
  QLibrary library(QStringLiteral("mpv"), kSonameVersion);
  library.setLoadHints(QLibrary::PreventUnloadHint);
  if (!library.load()) {
    throw std::runtime_error("libmpv could not be loaded: " + library.errorString().toStdString());
  }
  MpvLibrary functions{};
  resolveInto(library, "mpv_create", functions.create);
  resolveInto(library, "mpv_initialize", functions.initialize);
  resolveInto(library, "mpv_terminate_destroy", functions.terminateDestroy);
  resolveInto(library, "mpv_set_option_string", functions.setOptionString);
  resolveInto(library, "mpv_request_log_messages", functions.requestLogMessages);
  resolveInto(library, "mpv_observe_property", functions.observeProperty);
  resolveInto(library, "mpv_unobserve_property", functions.unobserveProperty);
  resolveInto(library, "mpv_hook_add", functions.hookAdd);
  resolveInto(library, "mpv_hook_continue", functions.hookContinue);
  resolveInto(library, "mpv_set_wakeup_callback", functions.setWakeupCallback);
  resolveInto(library, "mpv_wait_event", functions.waitEvent);
  resolveInto(library, "mpv_command", functions.command);
  resolveInto(library, "mpv_set_property", functions.setProperty);
  resolveInto(library, "mpv_set_property_string", functions.setPropertyString);
  resolveInto(library, "mpv_get_property", functions.getProperty);
  return functions;
}

}  // namespace

const MpvLibrary& mpvLibrary() {
  static std::mutex mutex;
  static std::optional<MpvLibrary> loaded;
  const std::lock_guard lock(mutex);
  if (!loaded) {
    loaded = load();
  }
  return *loaded;
}

}  // namespace lirafon
