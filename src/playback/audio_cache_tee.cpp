#include "playback/audio_cache_tee.h"

#include <QSet>

namespace lirafon {

namespace {

QSet<QString>& pathsBeingWritten() {
  static QSet<QString> paths;
  return paths;
}

}  // namespace

std::unique_ptr<AudioCacheTee> AudioCacheTee::open(const QString& finalPath, std::optional<qint64> expectedLength) {
  if (pathsBeingWritten().contains(finalPath)) {
    return nullptr;
  }
  std::unique_ptr<AudioCacheTee> tee(new AudioCacheTee(finalPath, expectedLength));
  if (!tee->file_.open()) {
    return nullptr;
  }
  pathsBeingWritten().insert(finalPath);
  return tee;
}

AudioCacheTee::AudioCacheTee(QString finalPath, std::optional<qint64> expectedLength)
    : finalPath_(std::move(finalPath)), expectedLength_(expectedLength), file_(finalPath_) {}

AudioCacheTee::~AudioCacheTee() {
  pathsBeingWritten().remove(finalPath_);
}

void AudioCacheTee::write(const QByteArray& bytes) {
  if (!failed_ && !file_.write(bytes)) {
    failed_ = true;
  }
  written_ += bytes.size();
}

bool AudioCacheTee::finish() {
  const bool whole = !failed_ && (!expectedLength_ || *expectedLength_ == written_);
  return whole && file_.commit();
}

}  // namespace lirafon
