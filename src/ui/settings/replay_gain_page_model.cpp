#include "ui/settings/replay_gain_page_model.h"

#include <algorithm>
#include <cmath>

#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/replay_gain_settings.h"
#include "core/settings/settings_savers.h"
#include "playback/volume_changed_event.h"

namespace lirafon {

namespace {

ReplayGainSettings& group() {
  return appSettings().replayGainSettings();
}

}  // namespace

double ReplayGainPageModel::heldPreAmplification(double decibels) {
  if (!std::isfinite(decibels)) {
    return 0.0;
  }
  const double stepped = std::round(decibels * 10.0) / 10.0;
  // -0.0 would show as "-0.0 dB".
  return std::clamp(stepped, kMinPreAmplification, kMaxPreAmplification) + 0.0;
}

void ReplayGainPageModel::storeAndAnnounce() {
  saveReplayGainSettings();
  appEventBus().fire(VolumeChangedEvent{});
  emit changed();
}

bool ReplayGainPageModel::enabled() const {
  return group().enable;
}

void ReplayGainPageModel::setEnabled(bool on) {
  group().enable = on;
  storeAndAnnounce();
}

bool ReplayGainPageModel::preferAlbumGain() const {
  return group().preferAlbumGain;
}

void ReplayGainPageModel::setPreferAlbumGain(bool on) {
  group().preferAlbumGain = on;
  storeAndAnnounce();
}

void ReplayGainPageModel::setPreferTrackGain(bool on) {
  setPreferAlbumGain(!on);
}

double ReplayGainPageModel::preAmplification() const {
  return heldPreAmplification(group().preAmplification);
}

QString ReplayGainPageModel::preAmplificationText() const {
  return QString::number(preAmplification(), 'f', 1) + QStringLiteral(" dB");
}

void ReplayGainPageModel::dragPreAmplification(double decibels) {
  group().preAmplification = heldPreAmplification(decibels);
  emit changed();
}

void ReplayGainPageModel::finishPreAmplificationDrag() {
  group().preAmplification = preAmplification();
  storeAndAnnounce();
}

void ReplayGainPageModel::resetPreAmplification() {
  group().preAmplification = 0.0;
  storeAndAnnounce();
}

}  // namespace lirafon
