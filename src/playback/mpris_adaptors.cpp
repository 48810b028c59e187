#include "playback/mpris_adaptors.h"

#include "core/logger.h"
#include "playback/position_text.h"
#include "playback/mpris_service.h"

namespace lirafon {

MprisRootAdaptor::MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service) {}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {
  connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const {
  return service_->playbackStatus();
}

QString MprisPlayerAdaptor::loopStatus() const {
  return service_->loopStatus();
}

double MprisPlayerAdaptor::rate() const {
  return service_->state().speed;
}

void MprisPlayerAdaptor::setRate(double rate) {
  logInfo(QStringLiteral("设置播放速度：") + QString::number(rate));
  if (rate > 0) {
    service_->commands().setSpeed(rate);
  }
}

bool MprisPlayerAdaptor::shuffle() const {
  return service_->state().shuffle;
}

QVariantMap MprisPlayerAdaptor::metadata() const {
  return service_->metadata();
}

qlonglong MprisPlayerAdaptor::position() const {
  return service_->positionMicroseconds();
}

bool MprisPlayerAdaptor::canGoNext() const {
  return service_->state().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const {
  return service_->state().canGoPrevious;
}

bool MprisPlayerAdaptor::canPlay() const {
  return service_->state().hasControls;
}

bool MprisPlayerAdaptor::canPause() const {
  return service_->state().hasControls;
}

bool MprisPlayerAdaptor::canSeek() const {
  return service_->state().hasControls;
}

void MprisPlayerAdaptor::Next() {
  logInfo(QStringLiteral("切换到下一首歌曲"));
  service_->commands().next();
}

void MprisPlayerAdaptor::Previous() {
  logInfo(QStringLiteral("切换到上一首歌曲"));
  service_->commands().previous();
}

void MprisPlayerAdaptor::Pause() {
  logInfo(QStringLiteral("系统指令：暂停"));
  service_->commands().pause();
}

void MprisPlayerAdaptor::PlayPause() {
  if (service_->state().playing && !service_->state().idle) {
    Pause();
  } else {
    Play();
  }
}

void MprisPlayerAdaptor::Stop() {
  service_->commands().pause();
  MediaSessionState idle = service_->state();
  idle.idle = true;
  service_->publish(idle);
}

void MprisPlayerAdaptor::Play() {
  logInfo(QStringLiteral("系统指令：播放"));
  service_->commands().play();
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
  SetPosition(QDBusObjectPath(service_->trackId()),
              std::max<qlonglong>(0, service_->positionMicroseconds() + offset));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  // A position for another track than the one shown is stale: MPRIS says to ignore it.
  if (trackId.path() != service_->trackId() || position < 0) {
    return;
  }
  const std::chrono::microseconds target(position);
  logInfo(QStringLiteral("跳转到指定位置：") + positionText(target));
  service_->commands().seekTo(target);
}

}  // namespace lirafon
