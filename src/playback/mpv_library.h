#pragma once

#include <QString>
#include <QStringList>

#include <mpv/client.h>

#include <optional>

#include "playback/loader_prefetch.h"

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

// Whether the loader would find libmpv for this process, told from its file alone: loading it
// costs the process libmpv and the many libraries behind it, so it waits for the first play.
bool mpvLibraryInstalled();

// Reads into the page cache what loading libmpv reads of it and of the many libraries behind it,
// without loading them: the first play, which loads them, then finds them in memory instead of
// on the disk, and the idle program's memory stays as it is.
LoaderPrefetch prefetchMpvLibrary();

// The folders the loader looks in for a library, in its order: those of `ldLibraryPath`
// (separated by colons), those its configuration file `configFile` names (its include lines
// followed), then the system's own.
QStringList loaderSearchFolders(const QString& ldLibraryPath, const QString& configFile);
// The first file named `fileName` in the folders that is a shared library of this process's
// word size (a 32-bit library in a compatibility folder would not load); none when there is none.
std::optional<QString> findLoaderLibrary(const QString& fileName, const QStringList& folders);

}  // namespace lirafon
