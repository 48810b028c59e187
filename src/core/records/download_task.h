#pragma once

#include <QDateTime>
#include <QString>

#include "core/enums.h"
#include "core/records/row_reader.h"
#include "core/records/song_entity.h"

namespace lirafon {

// One song of the download queue: a row of download_task and the record the worker updates
// while it fetches the song (and fires on `appEventBus` as its progress).
struct DownloadTask {
  // The song's id: one task per song.
  QString id;
  // The file's base name.
  QString title;
  AudioQuality quality = AudioQuality::origin;
  // Built by the worker from the song at run time; never kept in the table, as it carries the
  // server's credentials.
  QString downloadUrl;
  // The file extension, without the dot.
  QString suffix;
  QDateTime createTime;
  qint64 downloadedBytes = 0;
  // -1 when the transfer reports no length.
  qint64 totalBytes = 0;
  DownloadStatus status = DownloadStatus::pending;

  // The task of a song in a quality: the file takes the song's own suffix for origin (when it has
  // one), else the transcoding format's; its base name is the server file's name before its first
  // "." when the path has one, else the artists and title joined with " - ".
  static DownloadTask fromSong(const SongEntity& song, AudioQuality quality, AudioFormat transcodeFormat);

  // _id, title, quality, download_url, suffix, create_time (milliseconds), downloaded_bytes,
  // total_bytes, download_status; enumerations by index.
  RowMap toMap() const;
  // Throws RecordReadError on a missing or mistyped column, EnumIndexError on an index outside
  // its enumeration.
  static DownloadTask fromMap(const RowMap& row);

  // Pending or downloading: what the worker still has to fetch.
  bool isActive() const { return status == DownloadStatus::pending || status == DownloadStatus::downloading; }

  bool operator==(const DownloadTask&) const = default;
};

DownloadTask downloadTaskFromRow(const RowMap& row);

}  // namespace lirafon
