#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "ui/now_playing/now_playing_layout.h"

namespace lirafon {

class FlagNotifier;
class NowPlayingFormState;
class ScreenPlayback;

// The state of the tabbed now-playing page that outlives a rebuild of its body: the form's
// cover, turn and lyric offset, a three-tab and a two-tab selection (both starting on the second
// tab), which one is in use (the two-tab one in the wide layout), and whether swiping between
// tabs is on. The screen stays awake while the page shows with its last tab selected.
class NowPlayingPageController : public QObject {
  Q_OBJECT

 public:
  // `shown`: whether the page is on screen; `keepScreenAwake` takes (true) or releases the lock.
  NowPlayingPageController(ScreenPlayback& playback, FlagNotifier& shown, std::function<void(bool)> keepScreenAwake,
                           QObject* parent = nullptr);
  ~NowPlayingPageController() override;

  NowPlayingFormState& form() const { return *form_; }

  bool wide() const { return wide_; }
  void setWide(bool wide);
  // The selection of the tab set in use.
  int tabIndex() const { return wide_ ? twoTabs_ : threeTabs_; }
  int tabCount() const { return wide_ ? 2 : 3; }
  int threeTabsIndex() const { return threeTabs_; }
  int twoTabsIndex() const { return twoTabs_; }
  // Selects a tab of the set in use.
  void selectTab(int index);
  bool lastTabSelected() const { return tabIndex() + 1 == tabCount(); }

  bool swipeEnabled() const { return swipeEnabled_; }
  // The lyrics panel's volume slider: while it is dragged, swiping is off.
  void setSwipeLock(bool dragging);

 signals:
  // Redraw: the settings, the layout class or the swipe state changed.
  void changed();
  void tabChanged();

 private:
  void syncKeepScreenAwake();

  NowPlayingFormState* form_;
  QPointer<FlagNotifier> shown_;
  std::function<void(bool)> keepScreenAwake_;
  int threeTabs_ = 1;
  int twoTabs_ = 1;
  bool wide_ = true;
  bool swipeEnabled_ = true;
};

}  // namespace lirafon
