#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/text_pair.h"

namespace lirafon {

class AudioCacheManager;
class AwakeSoundOutput;
class MediaSessionHandler;
class PlaybackController;

// The sound path's two start-up hooks (PlaybackStartHooks::createPlayers and
// ::startPlayerServices).
//
// The local player (allowPlayWithOtherApps from the personalization settings), then the
// DLNA-side player over the null cast facility. `showPlaybackHalt` tells the user why the local
// player stopped on a failure.
void createSoundPlayers(PlaybackController& controller, std::function<void(const TextPair&)> showPlaybackHalt);
// The audio cache manager, with the play tracker that tells it of song changes, and the media
// session; both live as long as the process.
QCoro::Task<void> startSoundServices(PlaybackController& controller);

// None until startSoundServices ran.
AudioCacheManager* audioCacheManager();
MediaSessionHandler* mediaSessionHandler();

// From the sign-in to the logout the sound output is kept awake (AwakeSoundOutput), so that the
// session's first song sounds at once: once `loadLibrary` (libpulse's load, which logs its own
// failure) succeeded, unless a logout came meanwhile. A failure is only logged. The process's end
// closes it too.
QCoro::Task<void> keepSoundOutputAwake(std::function<QCoro::Task<bool>()> loadLibrary);
void releaseSoundOutput();
// None before the sign-in's wake and after the logout.
AwakeSoundOutput* awakeSoundOutput();

// Before a change of account empties the audio cache: no copy under way (the proxy's, the
// pre-cache's) lands in it afterwards, and the pre-caches stop.
void stopAudioCacheCopies();

}  // namespace lirafon
