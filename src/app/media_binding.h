#pragma once

#include <QCoro/QCoroTask>

namespace lirafon {

// Prepares libmpv for the players: the C numeric locale it needs, then the library itself,
// loaded at run time on a worker thread and proved by one handle created and destroyed. Linked
// into the executable, libmpv and the codecs it pulls in would cost the process about half a
// second before `main` even starts; loaded this way they cost the window nothing. False, after
// printing how to install it, when the library cannot be used.
QCoro::Task<bool> initMediaBinding();

}  // namespace lirafon
