#include "playback/audio_cache_tee.h"

#include <QSet>

namespace lirafon {

namespace {

QSet<QString>& pathsBeingWritten() {
  static QSet<QString> paths;
  return paths;
}

}  // namespace

std::unique_ptr<AudioCacheTee> AudioCacheTee::open(const QString& finalPath, qint64 announcedLength) {
  if (pathsBeingWritten().contains(finalPath)) {
    return nullptr;
  }
  std::unique_ptr<AudioCacheTee> tee(new AudioCacheTee(finalPath, announcedLength));
  if (!tee->file_.open()) {
    return nullptr;
  }
  pathsBeingWritten().insert(finalPath);
  return tee;
}

AudioCacheTee::AudioCacheTee(QString finalPath, qint64 announcedLength)
    : finalPath_(std::move(finalPath)), announcedLength_(announcedLength), file_(finalPath_) {}

AudioCacheTee::~AudioCacheTee() {
  pathsBeingWritten().remove(finalPath_);
}

bool AudioCacheTee::write(const QByteArray& bytes) {
  if (failed_) {
    return false;
  }
  written_ += bytes.size();
  failed_ = written_ > announcedLength_ || !file_.write(bytes);
  return !failed_;
}

bool AudioCacheTee::finish() {
  const bool whole = !failed_ && written_ == announcedLength_;
  return whole && file_.commit();
}

}  // namespace lirafon
