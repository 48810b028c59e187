#pragma once

#include "core/enums.h"
#include "core/settings/json_writers.h"

namespace lirafon {

// Loop playback and the play mode of each kind of list. A new store starts with `all` for
// every list, while a stored group lacking a list's member reads it as `shuffle`.
struct PlayModeSettings {
  static constexpr const char* key = "play_mode_settings";

  bool loopMode = false;
  PlayMode allSong = PlayMode::all;
  PlayMode localSong = PlayMode::all;
  PlayMode starredSong = PlayMode::all;
  PlayMode suggestSong = PlayMode::all;
  PlayMode albumSong = PlayMode::all;
  PlayMode folderSong = PlayMode::all;
  PlayMode artistSong = PlayMode::all;

  static PlayModeSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const PlayModeSettings&) const = default;
};

}  // namespace lirafon
