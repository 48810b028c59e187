#pragma once

#include <QCoroTask>
#include <QStringList>

#include "core/storage_folders.h"

namespace lirafon {

// The file side of the login reset, over the program's storage folders. Every walk stays
// inside the folder it was given: links are removed, never followed.
class LibraryFileReset {
 public:
  explicit LibraryFileReset(StorageFolders folders) : folders_(std::move(folders)) {}

  // Deletes the files of the audio cache, the cover cache and the default download folder, off
  // the event loop; the count of files deleted. Throws std::runtime_error naming the first file
  // that could not be deleted.
  QCoro::Task<int> deleteAllSongFiles() const;
  // Deletes every file under each named folder of the cache root; a failure is logged and the
  // walk goes on. A name that is not one folder directly inside the root is skipped.
  void clearCacheFolders(const QStringList& names) const;
  // When the music folder exists: deletes it with everything in it and makes it again, empty.
  // Throws std::runtime_error when it cannot.
  void recreateMusicFolder() const;

 private:
  StorageFolders folders_;
};

}  // namespace lirafon
