/*
 * Converts the sort orders to and from the JSON object kept under the group's key. Both directions
 * must use the same member names: a name changed on one side only would leave a stored order
 * unread.
 */
#include "core/settings/sort_type_settings.h"

namespace lirafon {

using namespace json_writers;

SortTypeSettings SortTypeSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  // A default-constructed group supplies the fallbacks, so the initialisers in the header are the
  // one place that sets them, for example starTimeDesc for starredSongSortType.
  const SortTypeSettings d;
  SortTypeSettings s;
  s.albumSortType = members.enumOr("albumSortType", d.albumSortType);
  s.artistSortType = members.enumOr("artistSortType", d.artistSortType);
  s.allSongSortType = members.enumOr("allSongSortType", d.allSongSortType);
  s.localSongSortType = members.enumOr("localSongSortType", d.localSongSortType);
  s.starredSongSortType = members.enumOr("starredSongSortType", d.starredSongSortType);
  s.suggestSongSortType = members.enumOr("suggestSongSortType", d.suggestSongSortType);
  s.albumSongSortType = members.enumOr("albumSongSortType", d.albumSongSortType);
  s.songListSongSortType = members.enumOr("songListSongSortType", d.songListSongSortType);
  s.folderSortType = members.enumOr("folderSortType", d.folderSortType);
  return s;
}

Json SortTypeSettings::toJson() const {
  // The JSON library makes an object of this list because each entry is a pair starting with a
  // text; an entry of another shape would turn the whole into an array.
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
