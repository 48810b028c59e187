#pragma once

#include "ui/now_playing/recommended_songs.h"

namespace lirafon {

class ScreenPlayback;

// What the recommend list of the now-playing views does with a song: queue it after the current
// one or play it now, through the screens' playback and the library's local song state.
RecommendedSongsPlayback recommendPlaybackOf(ScreenPlayback& playback);

}  // namespace lirafon
