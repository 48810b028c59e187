#pragma once

#include <QCoro/QCoroTask>

namespace lirafon {

// Prepares the process for libmpv at start-up: the C numeric locale it needs, and whether its
// library is there, told from the file the loader would open, without loading it. libmpv and
// the libraries it pulls in are a third of the idle program's memory, so they load at the
// first play (loadMediaLibrary). False, after printing how to install it, when it is missing.
bool initMediaBinding();

// Loads libmpv on a worker thread for the first player; a later call after a load completes at
// once. False, with the failure logged and the install hint printed, when it cannot be loaded.
QCoro::Task<bool> loadMediaLibrary();

}  // namespace lirafon
