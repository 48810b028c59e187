#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "servers/part_file.h"

namespace lirafon {

// The copy of one streamed answer into the audio cache. It writes "<final>.part" and renames
// it to the final name only when the body ended cleanly with the announced length, so a file
// under its final name is always whole. At most one copy per path runs in the process; the
// partial file goes away with a copy that was not finished.
class AudioCacheTee {
 public:
  // `announcedLength`: the answer's Content-Length. None when another copy writes the path or the
  // partial file cannot be made.
  static std::unique_ptr<AudioCacheTee> open(const QString& finalPath, qint64 announcedLength);
  ~AudioCacheTee();
  AudioCacheTee(const AudioCacheTee&) = delete;
  AudioCacheTee& operator=(const AudioCacheTee&) = delete;

  // False once the copy failed: the file could not be written, or more came than announced (the
  // copy then stops writing).
  bool write(const QByteArray& bytes);
  // True when the file is now complete under its final name.
  bool finish();

  const QString& finalPath() const { return finalPath_; }

 private:
  AudioCacheTee(QString finalPath, qint64 announcedLength);

  QString finalPath_;
  qint64 announcedLength_;
  PartFile file_;
  qint64 written_ = 0;
  bool failed_ = false;
};

}  // namespace lirafon
