#include "ui/library/song_tile_look.h"

#include "core/text_pair.h"
#include "core/text_format.h"
#include "ui/library/format_count.h"

namespace lirafon {

namespace {

bool hasSizeOrDuration(const SongEntity& song) {
  return song.size > 0 || song.duration > 0;
}

QString factsOf(const SongEntity& song, bool isLocalList) {
  if (!hasSizeOrDuration(song)) {
    return tr2("未知时长", "Unknown Duration");
  }
  QStringList facts;
  const std::optional<QString> suffix = song.localFileSuffix ? song.localFileSuffix : song.suffix;
  if (suffix && !suffix->isEmpty()) {
    facts << *suffix;
  }
  if (!isLocalList) {
    facts << QString::number(song.bitRate) + QLatin1Char('K');
  }
  if (song.localSong && song.localSong->localFileSize) {
    facts << formatByteSize(*song.localSong->localFileSize, 0);
  }
  return facts.join(QLatin1Char(' '));
}

TileLeading leadingOf(const SongTileState& state) {
  if (state.selectionMode) {
    return TileLeading::checkBox;
  }
  return state.isCurrent && state.isPlaying ? TileLeading::playingIndicator : TileLeading::label;
}

}  // namespace

QString songSubtitle(const SongEntity& song) {
  const QString artists = song.artists.join(QLatin1Char('/'));
  if (artists.trimmed().isEmpty() || song.album.trimmed().isEmpty()) {
    return artists + song.album;
  }
  return artists + QStringLiteral(" - ") + song.album;
}

SongTileLook songTileLook(const SongEntity& song, const SongTileState& state) {
  SongTileLook look;
  look.available = !state.offlineMode || state.hasLocalFile;
  look.accent = hasSizeOrDuration(song) ? TileColourRole::accent : TileColourRole::unknownAccent;
  if (state.isCurrent) {
    look.labelColour = look.accent;
    look.titleColour = look.accent;
  } else {
    look.labelColour = song.playCount < 1 ? TileColourRole::neverPlayed : TileColourRole::secondaryText;
    look.titleColour = look.available ? TileColourRole::normalText : TileColourRole::unavailable;
  }
  look.highlighted = state.isCurrent;
  look.leading = leadingOf(state);
  look.label = state.isAlbumList ? formatCount(song.track.value_or(1)) : state.rowLabel;
  if (state.isAlbumList && song.discNumber.value_or(0) > 0) {
    look.discBadge = formatCount(*song.discNumber);
  }
  look.title = song.title;
  look.favouriteMark = song.starred.has_value() && state.showFavouriteMark;
  look.downloadedMark = song.localSong && song.localSong->cachedFilePath.has_value();
  look.facts = factsOf(song, state.isLocalList);
  look.subtitle = songSubtitle(song);
  look.menuButton = !state.selectionMode;
  return look;
}

}  // namespace lirafon
