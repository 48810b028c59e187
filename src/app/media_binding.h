#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

#include "playback/mpv_library.h"
#include "playback/pulse_library.h"

namespace lirafon {

// Prepares the process for libmpv at start-up: the C numeric locale it needs, and whether its
// library is there (`installed`: told from the file the loader would open, without loading it;
// libmpv and the libraries it pulls in are a third of the idle program's memory, so they load
// at the first play, loadMediaLibrary). False when it is missing, once the user was told how to
// install it: on stderr, and in a message box that waits to be closed, since a program started
// from a launcher has no terminal that shows stderr.
bool initMediaBinding(const std::function<bool()>& installed = mpvLibraryInstalled);

// Loads libmpv on the media library's worker thread for the first player; a later call after a
// load completes at once. False, with the failure logged and the install hint printed, when it
// cannot be loaded.
QCoro::Task<bool> loadMediaLibrary();

// Loads libpulse on the worker, for the stream that keeps the sound output awake; false (logged)
// when it cannot be loaded.
QCoro::Task<bool> loadSoundServerLibrary();

// Once the window has painted: reads what loading libmpv reads of its files into the page cache
// on the same worker (prefetchMpvLibrary), so that the first play does not wait for the disk.
void warmMediaLibrary();

// Waits for the worker: a process that exits halfway through loading a library can crash in its
// initialisers. A worker held up by the file system (a read that never returns) holds up the quit
// no longer than `deadline`; the wait then ends with a warning.
inline constexpr std::chrono::seconds kMediaLibraryQuitDeadline{5};
void finishMediaLibraryWork(std::chrono::milliseconds deadline = kMediaLibraryQuitDeadline);

}  // namespace lirafon
