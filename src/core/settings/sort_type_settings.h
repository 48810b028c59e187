/*
 * Holds one sort order for each library list as a plain value that can be compared, stored and
 * read back.
 */
#pragma once

#include "core/enums.h"
#include "core/settings/json_writers.h"

namespace lirafon {

// The sort order of each library list.
struct SortTypeSettings {
  static constexpr const char* key = "sort_type_settings";

  // These initialisers are also the fallbacks that fromJson uses, so changing one affects stored
  // groups too.
  SortType albumSortType = SortType::addTimeDesc;
  SortType artistSortType = SortType::artistAsc;
  SortType allSongSortType = SortType::addTimeDesc;
  SortType localSongSortType = SortType::addTimeDesc;
  SortType starredSongSortType = SortType::starTimeDesc;
  SortType suggestSongSortType = SortType::addTimeDesc;
  SortType albumSongSortType = SortType::albumAsc;
  SortType songListSongSortType = SortType::addTimeDesc;
  SortType folderSortType = SortType::nameAsc;

  static SortTypeSettings fromJson(const Json& map);
  Json toJson() const;

  // Two groups are equal only when all nine orders match.
  bool operator==(const SortTypeSettings&) const = default;
};

}  // namespace lirafon
