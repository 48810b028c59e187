#pragma once

#include <QObject>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "playback/audio_cache_files.h"

namespace lirafon {

// Whole percentages of the three counts' sum: audio and metadata rounded up, other the rest
// (which may fall below 0 by a point or two when other data is nearly absent); all of audio and
// metadata 0 when nothing is stored.
struct StorageShares {
  int audio = 0;
  int metadata = 0;
  int other = 100;

  bool operator==(const StorageShares&) const = default;
};
StorageShares storageSharesOf(const CacheUsage& usage);

// What the storage page reaches outside itself.
struct StorageServices {
  // Measures what the caches hold now.
  std::function<QCoro::Task<CacheUsage>()> measure;
  // Deletes every file of the named cache folders but the paths to keep.
  std::function<QCoro::Task<void>(QStringList names, QStringList keep)> clearFolders;
  // The local file of the song now playing (and its partial copy being written), which the
  // audio clean spares; empty when nothing plays.
  std::function<QStringList()> playingFiles;
  // Forgets the recorded files that are no longer there.
  std::function<QCoro::Task<void>()> forgetMissingFiles;
  // The figures of the last measurement of the run, zeros before the first.
  std::function<CacheUsage()> lastUsage;

  // The process's audio cache manager (the folders themselves before it starts), the playback
  // controller and the library.
  static StorageServices ofProcess();
};

// The storage page's state: the usage figures, the section of the ring under the pointer, and
// the two cleans. Neither clean deletes a download, nor the file that plays.
class StoragePageModel : public QObject {
  Q_OBJECT

 public:
  explicit StoragePageModel(StorageServices services, QObject* parent = nullptr);

  const CacheUsage& usage() const { return usage_; }
  StorageShares shares() const { return storageSharesOf(usage_); }
  int touchedSection() const { return touchedSection_; }
  void setTouchedSection(int section);

  // "Cleaning" while every audio cache file but the playing one goes; then the figures again,
  // and a word that the playing song's file was kept when it is there.
  QCoro::Task<void> cleanAudioCache();
  QCoro::Task<void> cleanMetadataCache();
  QCoro::Task<void> refreshStorageUsage();

 signals:
  void changed();

 private:
  QCoro::Task<void> clean(QStringList names, QStringList keep);

  StorageServices services_;
  CacheUsage usage_;
  int touchedSection_ = -1;
};

}  // namespace lirafon
