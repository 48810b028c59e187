#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/enums.h"
#include "core/records/audio_info.h"
#include "core/records/page_info.h"

namespace lirafon {

// The list of songs the player plays, their play order and the current place in it.
struct PlayQueue {
  QString id;
  QList<AudioInfo> songs;
  // The play order: indices into `songs`.
  QList<int> effectiveIndices;
  // An index into effectiveIndices; none until a position is chosen.
  std::optional<int> currentIndex;
  qint64 position = 0;  // ms
  PlayMode playMode = PlayMode::all;
  std::optional<PageInfo> pageInfo;

  PlayQueue() = default;
  // An empty play order becomes the identity 0 .. songs.size() - 1.
  PlayQueue(QList<AudioInfo> songs, std::optional<int> currentIndex, QList<int> effectiveIndices,
            QString id, PlayMode playMode, qint64 position = 0,
            std::optional<PageInfo> pageInfo = std::nullopt);

  // effectiveIndices[currentIndex], or none without a current index; throws std::out_of_range
  // when the current index lies outside the play order.
  std::optional<int> currentSongIndex() const;
  // For each entry of the play order, in order, the song it names; entries that name no song
  // are left out.
  QList<AudioInfo> songsInPlayOrder() const;
  // The song at the current place; none without a current index, or when the index or the
  // entry it reaches names no song.
  std::optional<AudioInfo> currentSong() const;
  // Replaces the song at currentSongIndex; throws std::logic_error without a current index and
  // std::out_of_range when the index names no song.
  void setCurrentSong(const AudioInfo& song);

  // "id", "effectiveIndices", "currentIndex", "position", "playMode", "pageInfo"; no songs.
  nlohmann::ordered_json toJson() const;
  // Requires a text "id" and an integer "position"; the songs stay empty.
  static PlayQueue fromJson(const nlohmann::ordered_json& json);
};

}  // namespace lirafon
