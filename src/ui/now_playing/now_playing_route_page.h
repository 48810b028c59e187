#pragma once

#include <QWidget>

#include <functional>

namespace lirafon {

class FlagNotifier;
class NowPlayingPageController;
class NowPlayingRouteBody;
class NowPlayingTabHeader;
class SongListsLoader;
struct NowPlayingServices;

// The tabbed, responsive form of the now-playing view: over the cross-fading blurred cover and a
// black layer (60 % in the dark appearance, 30 % in the light one), the tab header and the body
// with its recommend list, artwork and lyrics tabs and the controls.
class NowPlayingRoutePage : public QWidget {
  Q_OBJECT

 public:
  // `shown` tells whether the page is on screen; `lists` fills its recommend tab; `switchForm`
  // goes to the overlay's layout.
  NowPlayingRoutePage(const NowPlayingServices& services, FlagNotifier& shown, SongListsLoader& lists,
                      std::function<void()> switchForm, QWidget* parent = nullptr);

  NowPlayingPageController& controller() const { return *controller_; }
  NowPlayingTabHeader* header() const { return header_; }
  NowPlayingRouteBody* body() const { return body_; }
  double dimming() const;

 private:
  void followLayout();

  const NowPlayingServices& services_;
  NowPlayingPageController* controller_;
  NowPlayingTabHeader* header_;
  NowPlayingRouteBody* body_;
};

}  // namespace lirafon
