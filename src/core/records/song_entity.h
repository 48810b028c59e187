#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/records/audio_info.h"
#include "core/records/local_song.h"
#include "core/records/row_reader.h"
#include "core/records/song.h"

namespace lirafon {

// A song as a row of the table song, with its local state.
struct SongEntity : Song {
  std::optional<LocalSong> localSong;
  // Not stored: the song's file found in the audio cache folder.
  std::optional<QString> cacheFilePath;
  // Not stored: extension of the song's local file, shown in place of `suffix`.
  std::optional<QString> localFileSuffix;
  std::optional<QString> syncId;
  std::optional<QString> folderId;

  SongEntity() = default;
  // Every field of `song` (its sort keys included).
  explicit SongEntity(const Song& song, std::optional<QString> syncId = std::nullopt,
                      std::optional<QString> folderId = std::nullopt);

  static SongEntity fromSong(const Song& song, std::optional<QString> syncId = std::nullopt);

  // The 36 columns of the table song; removeId, the local state and unstored fields are not written.
  RowMap toMap() const;
  // A row of song, possibly joined with local_song columns; recomputes the sort keys with the
  // artists joined by "/". Throws RecordReadError on a missing or mistyped column.
  static SongEntity fromMap(const RowMap& row);
  // The column map followed by "cached_file_path" and "recommend_date" of the local state.
  nlohmann::ordered_json toJson() const;
  static SongEntity fromJson(const nlohmann::ordered_json& json);

  QString artistText() const;
  std::optional<QString> albumArtistText() const;
  QString artistIdText() const;
  std::optional<QString> albumArtistIdText() const;

  AudioInfo toAudioInfo() const;
};

SongEntity songEntityFromRow(const RowMap& row);

}  // namespace lirafon

template <>
struct std::hash<lirafon::SongEntity> {
  size_t operator()(const lirafon::SongEntity& song) const { return lirafon::qHash(song); }
};
