#include "core/settings/data_fetch_settings.h"

namespace lirafon {

using namespace json_members;

DataFetchSettings DataFetchSettings::fromJson(const Json& map) {
  DataFetchSettings s;
  s.incrementalSync = boolOr(map, "incrementalSync", true);
  s.suggestionListId = textOr(map, "suggestionListId", QString());
  s.suggestionSize = intOr(map, "suggestionSize", 50);
  s.lastFetchTimeOfSongList = optionalEpochMillis(map, "lastFetchTimeOfSongList");
  s.fetchIntervalOfSongList = intOr(map, "fetchIntervalOfSongList", 1);
  s.lastFetchTimeOfSong = optionalEpochMillis(map, "lastFetchTimeOfSong");
  s.fetchIntervalOfSong = intOr(map, "fetchIntervalOfSong", 1);
  s.lastFetchTimeOfAlbum = optionalEpochMillis(map, "lastFetchTimeOfAlbum");
  s.fetchIntervalOfAlbum = intOr(map, "fetchIntervalOfAlbum", 1);
  s.lastFetchTimeOfArtist = optionalEpochMillis(map, "lastFetchTimeOfArtist");
  s.fetchIntervalOfArtist = intOr(map, "fetchIntervalOfArtist", 1);
  s.lastFetchTimeOfFavorite = optionalEpochMillis(map, "lastFetchTimeOfFavorite");
  return s;
}

Json DataFetchSettings::toJson() const {
  return {
      {"incrementalSync", incrementalSync},
      {"suggestionListId", text(suggestionListId)},
      {"suggestionSize", suggestionSize},
      {"lastFetchTimeOfSongList", epochMillis(lastFetchTimeOfSongList)},
      {"fetchIntervalOfSongList", fetchIntervalOfSongList},
      {"lastFetchTimeOfSong", epochMillis(lastFetchTimeOfSong)},
      {"fetchIntervalOfSong", fetchIntervalOfSong},
      {"lastFetchTimeOfAlbum", epochMillis(lastFetchTimeOfAlbum)},
      {"fetchIntervalOfAlbum", fetchIntervalOfAlbum},
      {"lastFetchTimeOfArtist", epochMillis(lastFetchTimeOfArtist)},
      {"fetchIntervalOfArtist", fetchIntervalOfArtist},
      {"lastFetchTimeOfFavorite", epochMillis(lastFetchTimeOfFavorite)},
  };
}

}  // namespace lirafon
