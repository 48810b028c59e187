/*
 * Builds a download task from a song and carries it to and from its table row. The song, the
 * quality and the transcoding format settle the base name and suffix; the address, byte counts and
 * status keep their defaults in a new task. Writing and reading a row must agree on the column
 * names and on how each value is stored, times as milliseconds and enumerations as indices.
 */
#include "core/records/download_task.h"

#include "core/records/row_value.h"
#include "core/text_format.h"

namespace lirafon {

namespace {

// The server file's name before its first ".", when the path names one past its start.
std::optional<QString> fileStemOf(const std::optional<QString>& path) {
  if (!path || isNullOrBlank(*path)) {
    return std::nullopt;
  }
  // A backslash is looked for only when the path holds no "/".
  qsizetype separator = path->lastIndexOf(QLatin1Char('/'));
  if (separator < 0) {
    separator = path->lastIndexOf(QLatin1Char('\\'));
  }
  // With no separator, or the last one at position 0 as in "/a.mp3", there is no stem and the
  // caller falls back to artists and title.
  if (separator <= 0) {
    return std::nullopt;
  }
  const QString name = path->mid(separator + 1);
  // Cuts at the first ".", not the last: "music/01.Intro.flac" gives the name "01.Intro.flac" and
  // the stem "01".
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

}  // namespace

DownloadTask DownloadTask::fromSong(const SongEntity& song, AudioQuality quality, AudioFormat transcodeFormat) {
  DownloadTask task;
  task.id = song.id.value_or(QString());
  task.title = fileStemOf(song.path).value_or(joinWithDash(song.artists.join(QLatin1Char('/')), song.title));
  task.quality = quality;
  // A blank suffix counts as none. Any quality but origin takes the transcoding format's name,
  // even when the song has a suffix.
  const bool keepsOwnSuffix = quality == AudioQuality::origin && song.suffix && !isNullOrBlank(*song.suffix);
  task.suffix = keepsOwnSuffix ? *song.suffix : enumName(transcodeFormat);
  task.createTime = QDateTime::currentDateTime();
  return task;
}

RowMap DownloadTask::toMap() const {
  return rowMapOf({
      {QStringLiteral("_id"), id},
      {QStringLiteral("title"), title},
      {QStringLiteral("quality"), enumIndex(quality)},
      {QStringLiteral("download_url"), downloadUrl},
      {QStringLiteral("suffix"), suffix},
      {QStringLiteral("create_time"), createTime.toMSecsSinceEpoch()},
      {QStringLiteral("downloaded_bytes"), downloadedBytes},
      {QStringLiteral("total_bytes"), totalBytes},
      {QStringLiteral("download_status"), enumIndex(status)},
  });
}

DownloadTask DownloadTask::fromMap(const RowMap& row) {
  const RowReader r(row, "download_task");
  DownloadTask task;
  // Unlike the other columns, _id is read as optional and becomes an empty text when it is none.
  task.id = r.optionalText(QStringLiteral("_id")).value_or(QString());
  task.title = r.text(QStringLiteral("title"));
  task.quality = enumFromIndex<AudioQuality>(r.integer(QStringLiteral("quality")));
  task.downloadUrl = r.text(QStringLiteral("download_url"));
  task.suffix = r.text(QStringLiteral("suffix"));
  task.createTime = QDateTime::fromMSecsSinceEpoch(r.integer(QStringLiteral("create_time")));
  task.downloadedBytes = r.integer(QStringLiteral("downloaded_bytes"));
  task.totalBytes = r.integer(QStringLiteral("total_bytes"));
  task.status = enumFromIndex<DownloadStatus>(r.integer(QStringLiteral("download_status")));
  return task;
}

DownloadTask downloadTaskFromRow(const RowMap& row) {
  return DownloadTask::fromMap(row);
}

}  // namespace lirafon
