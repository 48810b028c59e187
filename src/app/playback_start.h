#pragma once

#include <QCoro/QCoroTask>

namespace lirafon {

// Gives the playback starter the sound path (libmpv players, audio cache manager, media
// session), once libmpv is known to be installed; until then nothing can play. libmpv itself
// loads, off the loop, when the first player is made.
void installSoundPath();

// `PlaybackController::initialize`, as the home page starts it after the first connection
// attempt: once the sound path is installed, the players come up with the queue of the last
// run, paused where it stopped, and from the next user input on the sound output is kept awake
// (wakeSoundOutput). The players come up once per process; later calls only wake the output
// again after a logout.
QCoro::Task<> initializePlayback();

// The sound output the first song will play on is kept awake until the logout
// (keepSoundOutputAwake): a new stream of an idle sound server may wait seconds for its first
// sound. libpulse's load logs its own failure; libmpv waits for the first play.
QCoro::Task<void> wakeSoundOutput();

// The audio cache's size limit once, off the loop, with the storage folders prepared; not waited
// for, so the window does not wait for the walk through the cache.
void enforceAudioCacheLimitAfterStartUp();

// Whether a song waits to be played on its own after launch: autoPlayOnStart is on and the
// restored queue has a current song.
bool wantsAutoPlayOnStart();
// The current player plays, when there is one.
void playCurrentPlayer();

}  // namespace lirafon
