#include "ui/settings/gestures_page_model.h"

#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/gesture_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings_changed_event.h"

namespace lirafon {

namespace {

const GestureSettings& group() {
  return appSettings().gestureSettings();
}

}  // namespace

void GesturesPageModel::set(bool GestureSettings::*field, bool on) {
  appSettings().gestureSettings().*field = on;
  emit changed();
  saveGestureSettings();
  appEventBus().fire(SettingsChangedEvent{});
}

bool GesturesPageModel::doubleTapBarCover() const {
  return group().doubleTapBarCover;
}

void GesturesPageModel::setDoubleTapBarCover(bool on) {
  set(&GestureSettings::doubleTapBarCover, on);
}

bool GesturesPageModel::doubleTapBarLyric() const {
  return group().doubleTapBarLyric;
}

void GesturesPageModel::setDoubleTapBarLyric(bool on) {
  set(&GestureSettings::doubleTapBarLyric, on);
}

bool GesturesPageModel::doubleTapNowPlayingList() const {
  return group().doubleTapNowPlayingList;
}

void GesturesPageModel::setDoubleTapNowPlayingList(bool on) {
  set(&GestureSettings::doubleTapNowPlayingList, on);
}

}  // namespace lirafon
