#pragma once

#include <QString>

#include <optional>

#include "core/records/row_reader.h"

namespace lirafon {

// What the program knows of a song beyond the server's description (table local_song).
struct LocalSong {
  QString id;
  std::optional<QString> cachedFilePath;
  // Not stored: set when the program looks at the file.
  std::optional<qint64> localFileSize;
  std::optional<QString> recommendDate;
  std::optional<qint64> lastQueueOrder;
  std::optional<qint64> lyricOffset;
  std::optional<QString> savedLyrics;
  std::optional<qint64> lastPlayProgress;

  // _id, cached_file_path, recommend_date, last_queue_order, lyric_offset, saved_lyrics,
  // last_play_progress.
  RowMap toMap() const;
  // _id must be a text; the other columns may be null or absent.
  static LocalSong fromMap(const RowMap& row);
};

LocalSong localSongFromRow(const RowMap& row);

// The local_song columns other than _id, each as alias + "." + column, joined by ",".
QString localSongColumns(const QString& alias);

}  // namespace lirafon
