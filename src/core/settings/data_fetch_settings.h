#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/settings/json_writers.h"

namespace lirafon {

// Library sync switches and times, and the daily suggestions. Times are stored as
// milliseconds since the epoch and held as local times.
struct DataFetchSettings {
  static constexpr const char* key = "data_fetch_settings";

  bool incrementalSync = true;
  // "yyyy-MM-dd", a blank and 9 random letters or digits.
  QString suggestionListId;
  int suggestionSize = 50;
  std::optional<QDateTime> lastFetchTimeOfSongList;
  int fetchIntervalOfSongList = 1;
  std::optional<QDateTime> lastFetchTimeOfSong;
  int fetchIntervalOfSong = 1;
  std::optional<QDateTime> lastFetchTimeOfAlbum;
  int fetchIntervalOfAlbum = 1;
  std::optional<QDateTime> lastFetchTimeOfArtist;
  int fetchIntervalOfArtist = 1;
  std::optional<QDateTime> lastFetchTimeOfFavorite;

  static DataFetchSettings fromJson(const Json& map);
  Json toJson() const;

  bool operator==(const DataFetchSettings&) const = default;
};

}  // namespace lirafon
