#include "core/settings/play_mode_settings.h"

namespace lirafon {

using namespace json_members;

PlayModeSettings PlayModeSettings::fromJson(const Json& map) {
  PlayModeSettings s;
  s.loopMode = boolOr(map, "loopMode", false);
  s.allSong = enumOr(map, "allSong", PlayMode::shuffle);
  s.localSong = enumOr(map, "localSong", PlayMode::shuffle);
  s.starredSong = enumOr(map, "starredSong", PlayMode::shuffle);
  s.suggestSong = enumOr(map, "suggestSong", PlayMode::shuffle);
  s.albumSong = enumOr(map, "albumSong", PlayMode::shuffle);
  s.folderSong = enumOr(map, "folderSong", PlayMode::shuffle);
  s.artistSong = enumOr(map, "artistSong", PlayMode::shuffle);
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
