#include "ui/now_playing/now_playing_route_page.h"

#include <QVBoxLayout>

#include "app/notifiers/layout_notifier.h"
#include "app/notifiers/now_playing_visibility.h"
#include "ui/now_playing/now_playing_backdrop.h"
#include "ui/now_playing/now_playing_form_state.h"
#include "ui/now_playing/now_playing_page_controller.h"
#include "ui/now_playing/now_playing_route_body.h"
#include "ui/now_playing/now_playing_services.h"
#include "ui/now_playing/now_playing_tab_header.h"
#include "ui/now_playing/song_lists_loader.h"

namespace lirafon {

NowPlayingRoutePage::NowPlayingRoutePage(const NowPlayingServices& services, FlagNotifier& shown,
                                         SongListsLoader& lists, std::function<void()> switchForm, QWidget* parent)
    : QWidget(parent),
      services_(services),
      controller_(new NowPlayingPageController(*services.playback, shown, services.keepScreenAwake, this)) {
  new NowPlayingBackdrop(controller_->form().cover(), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new NowPlayingTabHeader(*controller_, [close = services.actions.hideNowPlaying] {
                                      if (close) {
                                        close();
                                      }
                                    },
                                    std::move(switchForm));
  body_ = new NowPlayingRouteBody(*controller_, services, lists.notifier());
  column->addWidget(header_);
  column->addWidget(body_, 1);
  connect(services.layout, &LayoutNotifier::changed, this, &NowPlayingRoutePage::followLayout);
  followLayout();
}

double NowPlayingRoutePage::dimming() const {
  return NowPlayingBackdrop::dimming();
}

void NowPlayingRoutePage::followLayout() {
  header_->setTabs(body_->tabs(), services_.layout->isLandscape());
}

}  // namespace lirafon
