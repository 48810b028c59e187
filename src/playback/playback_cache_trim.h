#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace lirafon {

// One file of the audio cache as the trim sees it.
struct CachedFile {
  QString path;
  // The name before its first ".": a song's audio file and its ".temp" file share it.
  QString key;
  QDateTime changed;
};

// While streamed songs are not kept, the cache holds only the files of the 5 songs changed
// last (the one playing, the one pre-cached and a few before them).
inline constexpr int kKeptPlaybackSongs = 5;

// The files to delete: with more than `keep` keys, those of every key but the `keep` whose
// latest change is newest.
QStringList filesToTrim(const QList<CachedFile>& files, int keep = kKeptPlaybackSongs);

// Lists the folder recursively and deletes what filesToTrim names; a missing folder is left
// alone. A file that cannot be deleted is logged and kept.
void trimPlaybackCache(const QString& audioCacheFolder);

}  // namespace lirafon
