#pragma once

#include <QString>

namespace lirafon {

// Where the program keeps files beside its settings: the caches under the platform's temporary
// directory, downloads and backgrounds under the application-support directory. The two roots
// are fixed once (start-up reads them from the platform; tests give temp folders).
struct StorageFolders {
  QString temporary;
  QString support;

  // The platform's temporary and application-support directories.
  static StorageFolders fromPlatform();

  // temp/lf_caches: the root of the caches.
  QString cacheRoot() const;
  // temp/lf_caches/songs: streamed and pre-cached audio, files named by song id and suffix.
  QString audioCache() const;
  // temp/lf_caches/assets: the cover cache's files.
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
