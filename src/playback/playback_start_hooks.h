#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/text_pair.h"

namespace lirafon {

class PlaybackController;

// What starting playback needs of the layers above it; start-up installs them. A missing hook
// does nothing, and a missing question is answered no.
struct PlaybackStartHooks {
  // The audio cache manager's size limit, enforced before every queue build.
  std::function<QCoro::Task<void>()> enforceAudioCacheLimit;
  std::function<void()> showLoadingToast;
  std::function<void()> hideLoadingToast;
  std::function<void(const TextPair&)> showInfoToast;
  // The side panel's question whether to stream over a mobile connection; true to go on.
  std::function<QCoro::Task<bool>()> confirmMobileStream;
  std::function<void()> showNowPlaying;
  // Readies what the players are made of (libmpv, loaded off the loop) before the first of them
  // is created; false when they cannot be made.
  std::function<QCoro::Task<bool>()> preparePlayers;
  // Adds the players (local first, then DLNA) with PlaybackController::addPlayer: at the first
  // play, or when the last run's queue comes back.
  std::function<void(PlaybackController&)> createPlayers;
  // Starts what follows the players: the audio cache manager and the media session.
  std::function<QCoro::Task<void>()> startPlayerServices;
};

}  // namespace lirafon
