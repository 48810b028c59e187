#include "servers/sort_words.h"

#include <array>

namespace lirafon {

namespace {

using Words = std::array<const char*, 12>;

// In the order of Sort: random, recentAdd, productionYear, recentPlay, oftenPlay, title, album,
// artist, rating, starTime, (reserved: never created, read as id), id.
constexpr Words kSubsonic{"random", "newest", "newest", "recent", "frequent", "alphabeticalByName",
                          "album", "alphabeticalByArtist", "highest", "album", "id", "id"};
constexpr Words kNavidrome{"random", "createdAt", "minYear", "play_date", "play_count", "title",
                           "album", "albumArtist", "rating", "starredAt", "id", "id"};
// Recently played sorts by the play date, often played by the play count.
constexpr Words kJellyfin{"Random", "DateCreated", "PremiereDate,ProductionYear", "DatePlayed",
                          "PlayCount", "SortName", "Album", "Artist", "CommunityRating",
                          "SortName", "SortName", "SortName"};
constexpr Words kAudioStation{"random", "time", "year", "name", "name", "title", "name",
                              "display_artist", "avg_rating", "name", "id", "id"};
// Plex sorts tracks by attributes of their own and of their album and artist.
constexpr Words kPlex{"random", "addedAt", "year", "lastViewedAt", "lastViewedAt", "titleSort",
                      "album.titleSort", "artist.titleSort", "ratingCount", "lastRatedAt", "id",
                      "id"};

QString wordOf(const Words& words, Sort field) {
  return QString::fromLatin1(words.at(static_cast<size_t>(enumIndex(field))));
}

}  // namespace

QString subsonicSortWord(Sort field) {
  return wordOf(kSubsonic, field);
}

QString navidromeSortWord(Sort field) {
  return wordOf(kNavidrome, field);
}

QString jellyfinSortWord(Sort field) {
  return wordOf(kJellyfin, field);
}

QString audioStationSortWord(Sort field) {
  return wordOf(kAudioStation, field);
}

QString plexSortWord(Sort field) {
  return wordOf(kPlex, field);
}

QString sortWordOf(MusicServerType kind, Sort field) {
  switch (kind) {
    case MusicServerType::subsonic:
      return subsonicSortWord(field);
    case MusicServerType::navidrome:
      return navidromeSortWord(field);
    case MusicServerType::jellyfin:
    case MusicServerType::emby:
      return jellyfinSortWord(field);
    case MusicServerType::audioStation:
      return audioStationSortWord(field);
    case MusicServerType::plex:
      return plexSortWord(field);
  }
  return {};
}

QString sortOrderWordOf(MusicServerType kind, ListSortOrder order) {
  const bool descending = order == ListSortOrder::desc;
  switch (kind) {
    case MusicServerType::subsonic:
      return {};
    case MusicServerType::navidrome:
    case MusicServerType::audioStation:
      return descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
    case MusicServerType::jellyfin:
    case MusicServerType::emby:
      return descending ? QStringLiteral("Descending") : QStringLiteral("Ascending");
    case MusicServerType::plex:
      return descending ? QStringLiteral(":desc") : QStringLiteral(":asc");
  }
  return {};
}

}  // namespace lirafon
