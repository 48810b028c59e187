#include "ui/now_playing/now_playing_page_controller.h"

#include <algorithm>

#include "app/notifiers/flag_notifier.h"
#include "ui/now_playing/now_playing_form_state.h"

namespace lirafon {

NowPlayingPageController::NowPlayingPageController(ScreenPlayback& playback, FlagNotifier& shown,
                                                   std::function<void(bool)> keepScreenAwake, QObject* parent)
    : QObject(parent),
      form_(new NowPlayingFormState(playback, routePageRotationStep, this)),
      shown_(&shown),
      keepScreenAwake_(std::move(keepScreenAwake)) {
  connect(form_, &NowPlayingFormState::settingsChanged, this, &NowPlayingPageController::changed);
  connect(&shown, &FlagNotifier::changed, this, [this] {
    form_->setShown(shown_ && shown_->value());
    syncKeepScreenAwake();
  });
  connect(this, &NowPlayingPageController::tabChanged, this, &NowPlayingPageController::syncKeepScreenAwake);
  form_->setShown(shown.value());
}

NowPlayingPageController::~NowPlayingPageController() {
  if (keepScreenAwake_) {
    keepScreenAwake_(false);
  }
}

void NowPlayingPageController::setWide(bool wide) {
  if (wide == wide_) {
    return;
  }
  wide_ = wide;
  emit tabChanged();
  emit changed();
}

void NowPlayingPageController::selectTab(int index) {
  int& selected = wide_ ? twoTabs_ : threeTabs_;
  index = std::clamp(index, 0, tabCount() - 1);
  if (index == selected) {
    return;
  }
  selected = index;
  emit tabChanged();
}

void NowPlayingPageController::setSwipeLock(bool dragging) {
  if (dragging != swipeEnabled_) {
    return;
  }
  swipeEnabled_ = !dragging;
  emit changed();
}

void NowPlayingPageController::syncKeepScreenAwake() {
  if (keepScreenAwake_) {
    keepScreenAwake_(shown_ && shown_->value() && lastTabSelected());
  }
}

}  // namespace lirafon
