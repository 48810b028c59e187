#pragma once

#include <QString>

namespace lirafon {

// Where the program keeps files beside its settings: the caches under the user's own cache
// directory, downloads and backgrounds under the application-support directory. The two roots
// are fixed once (start-up reads them from the platform; tests give temp folders).
//
// The caches never lie in the shared temporary folder: other users could read the cached songs
// there, or make the folder first and plant files that play as cached.
struct StorageFolders {
  QString cache;
  QString support;

  // The user's cache directory ($XDG_CACHE_HOME/Lirafon) and the application-support directory.
  static StorageFolders fromPlatform();

  // cache/lf_caches: the root of the caches.
  QString cacheRoot() const;
  // cache/lf_caches/songs: streamed and pre-cached audio, files named by song id and suffix.
  QString audioCache() const;
  // cache/lf_caches/assets: the cover cache's files.
  QString metadataCache() const;
  // support/songs: the default download folder.
  QString defaultDownloads() const;
  // support/lf_caches/bg: background images.
  QString backgrounds() const;
};

// The process's folders: those of the platform until set.
const StorageFolders& storageFolders();
void setStorageFolders(StorageFolders folders);

}  // namespace lirafon
