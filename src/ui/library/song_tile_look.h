#pragma once

#include <QString>

#include <optional>

#include "core/records/song_entity.h"

namespace lirafon {

// What the list knows of one row when it draws it.
struct SongTileState {
  QString rowLabel;
  // This list plays and the song is the queue's current one.
  bool isCurrent = false;
  bool isPlaying = false;
  bool isSelected = false;
  bool selectionMode = false;
  // Not the favourites list.
  bool showFavouriteMark = true;
  bool inPlaylist = false;
  bool isAlbumList = false;
  bool isLocalList = false;
  bool offlineMode = false;
  // Whether the song's audio file is on this computer; asked only in offline mode.
  bool hasLocalFile = false;
};

enum class TileColourRole { accent, unknownAccent, neverPlayed, secondaryText, normalText, unavailable };
enum class TileLeading { checkBox, playingIndicator, label };

// How a song row looks and whether it reacts, worked out from the song and the list's state.
struct SongTileLook {
  bool available = true;
  // The accent: the theme's primary colour, or orange for a song with neither size nor duration.
  TileColourRole accent = TileColourRole::accent;
  TileColourRole labelColour = TileColourRole::secondaryText;
  TileColourRole titleColour = TileColourRole::normalText;
  bool highlighted = false;
  TileLeading leading = TileLeading::label;
  QString label;
  // The disc number over the label in album lists.
  std::optional<QString> discBadge;
  QString title;
  bool favouriteMark = false;
  bool downloadedMark = false;
  QString facts;
  QString subtitle;
  bool menuButton = true;
};

SongTileLook songTileLook(const SongEntity& song, const SongTileState& state);

// The artists joined by "/", " - " and the album; without the separator when either is blank.
QString songSubtitle(const SongEntity& song);

}  // namespace lirafon
