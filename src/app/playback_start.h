#pragma once

#include <QCoro/QCoroTask>

namespace lirafon {

// Gives the playback starter the sound path (libmpv players, audio cache manager, media
// session) and brings the players up with the queue of the last run, paused where it stopped.
// Runs once libmpv is known to load; until then nothing can play.
QCoro::Task<> startPlayback();

}  // namespace lirafon
