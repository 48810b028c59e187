#include "core/settings/sort_type_settings.h"

namespace lirafon {

using namespace json_members;

SortTypeSettings SortTypeSettings::fromJson(const Json& map) {
  const SortTypeSettings d;
  SortTypeSettings s;
  s.albumSortType = enumOr(map, "albumSortType", d.albumSortType);
  s.artistSortType = enumOr(map, "artistSortType", d.artistSortType);
  s.allSongSortType = enumOr(map, "allSongSortType", d.allSongSortType);
  s.localSongSortType = enumOr(map, "localSongSortType", d.localSongSortType);
  s.starredSongSortType = enumOr(map, "starredSongSortType", d.starredSongSortType);
  s.suggestSongSortType = enumOr(map, "suggestSongSortType", d.suggestSongSortType);
  s.albumSongSortType = enumOr(map, "albumSongSortType", d.albumSongSortType);
  s.songListSongSortType = enumOr(map, "songListSongSortType", d.songListSongSortType);
  s.folderSortType = enumOr(map, "folderSortType", d.folderSortType);
  return s;
}

Json SortTypeSettings::toJson() const {
  return {
      {"albumSortType", index(albumSortType)},
      {"artistSortType", index(artistSortType)},
      {"allSongSortType", index(allSongSortType)},
      {"localSongSortType", index(localSongSortType)},
      {"starredSongSortType", index(starredSongSortType)},
      {"suggestSongSortType", index(suggestSongSortType)},
      {"albumSongSortType", index(albumSongSortType)},
      {"songListSongSortType", index(songListSongSortType)},
      {"folderSortType", index(folderSortType)},
  };
}

}  // namespace lirafon
