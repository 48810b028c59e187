#pragma once

#include <QCoroTask>
#include <QStringList>

#include "core/storage_folders.h"

namespace lirafon {

// What a walk deleted, and the files it could not delete (each of them logged).
struct FileDeletion {
  int deleted = 0;
  QStringList left;

  FileDeletion& operator+=(const FileDeletion& other);
};

// The file side of emptying the library, over the program's storage folders. Every walk stays
// inside the folder it was given: links are removed, never followed. One file that cannot be
// deleted stops nothing: it is logged, named in the result, and the walk goes on.
class LibraryFileReset {
 public:
  explicit LibraryFileReset(StorageFolders folders) : folders_(std::move(folders)) {}

  // Deletes the files of the audio cache, the cover cache and the default download folder, off
  // the event loop.
  QCoro::Task<FileDeletion> deleteAllSongFiles() const;
  // When the music folder exists: deletes it with everything in it and makes it again, empty.
  // Throws std::runtime_error when it cannot.
  void recreateMusicFolder() const;

 private:
  StorageFolders folders_;
};

}  // namespace lirafon
