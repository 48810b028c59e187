/*
 * Converts loop playback and the play mode of each list to and from JSON, with the modes stored as
 * enum indexes.
 */
#include "core/settings/play_mode_settings.h"

namespace lirafon {

using namespace json_writers;

PlayModeSettings PlayModeSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  // The member defaults do not survive the reads below, as each member is assigned with its own
  // fallback. A stored {"loopMode": true} therefore gives `shuffle` for the seven lists, where
  // PlayModeSettings() gives `all`; taking the fallbacks from a default object would change that.
  PlayModeSettings s;
  s.loopMode = members.boolOr("loopMode", false);
  s.allSong = members.enumOr("allSong", PlayMode::shuffle);
  s.localSong = members.enumOr("localSong", PlayMode::shuffle);
  s.starredSong = members.enumOr("starredSong", PlayMode::shuffle);
  s.suggestSong = members.enumOr("suggestSong", PlayMode::shuffle);
  s.albumSong = members.enumOr("albumSong", PlayMode::shuffle);
  s.folderSong = members.enumOr("folderSong", PlayMode::shuffle);
  s.artistSong = members.enumOr("artistSong", PlayMode::shuffle);
  return s;
}

Json PlayModeSettings::toJson() const {
  return {
      {"loopMode", loopMode},
      {"allSong", index(allSong)},
      {"localSong", index(localSong)},
      {"starredSong", index(starredSong)},
      {"suggestSong", index(suggestSong)},
      {"albumSong", index(albumSong)},
      {"folderSong", index(folderSong)},
      {"artistSong", index(artistSong)},
  };
}

}  // namespace lirafon
