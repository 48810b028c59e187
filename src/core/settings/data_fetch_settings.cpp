/*
 * Maps the sync switch, intervals, fetch times and suggestion values to and from stored JSON. Both
 * methods spell the member names out, so a name changed in one must change in the other, or a
 * saved value is no longer found.
 */
#include "core/settings/data_fetch_settings.h"

namespace lirafon {

using namespace json_writers;

// The fallbacks repeat the struct's initialisers (50 suggestions, intervals of 1), so a default
// has to be changed in both places.
DataFetchSettings DataFetchSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  DataFetchSettings s;
  s.incrementalSync = members.boolOr("incrementalSync", true);
  s.suggestionListId = members.textOr("suggestionListId", QString());
  s.suggestionSize = members.intOr("suggestionSize", 50);
  s.lastFetchTimeOfSongList = members.optionalEpochMillis("lastFetchTimeOfSongList");
  s.fetchIntervalOfSongList = members.intOr("fetchIntervalOfSongList", 1);
  s.lastFetchTimeOfSong = members.optionalEpochMillis("lastFetchTimeOfSong");
  s.fetchIntervalOfSong = members.intOr("fetchIntervalOfSong", 1);
  s.lastFetchTimeOfAlbum = members.optionalEpochMillis("lastFetchTimeOfAlbum");
  s.fetchIntervalOfAlbum = members.intOr("fetchIntervalOfAlbum", 1);
  s.lastFetchTimeOfArtist = members.optionalEpochMillis("lastFetchTimeOfArtist");
  s.fetchIntervalOfArtist = members.intOr("fetchIntervalOfArtist", 1);
  s.lastFetchTimeOfFavorite = members.optionalEpochMillis("lastFetchTimeOfFavorite");
  return s;
}

// A time that is none is written as null, which keeps it apart from a time at the epoch itself,
// written as 0.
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
