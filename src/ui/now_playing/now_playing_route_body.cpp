#include "ui/now_playing/now_playing_route_body.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/notifiers/layout_notifier.h"
#include "app/notifiers/playback_info_notifier.h"
#include "ui/now_playing/lyrics/lyrics_panel.h"
#include "ui/now_playing/now_playing_artwork.h"
#include "ui/now_playing/now_playing_control_column.h"
#include "ui/now_playing/now_playing_form_state.h"
#include "ui/now_playing/now_playing_page_controller.h"
#include "ui/now_playing/now_playing_services.h"
#include "ui/now_playing/recommend_playback.h"
#include "ui/now_playing/recommended_songs_view.h"

namespace lirafon {

namespace {

constexpr int kWheelStep = 120;
constexpr int kPortraitLyricsHeight = 300;
constexpr int kPortraitLyricsGap = 24;

}  // namespace

NowPlayingTabView::NowPlayingTabView(NowPlayingPageController& controller, QWidget* parent)
    : QStackedWidget(parent), controller_(controller) {}

void NowPlayingTabView::wheelEvent(QWheelEvent* event) {
  const int dx = event->angleDelta().x();
  if (dx == 0 || !controller_.swipeEnabled()) {
    QStackedWidget::wheelEvent(event);
    return;
  }
  sideways_ += dx;
  if (std::abs(sideways_) >= kWheelStep) {
    controller_.selectTab(controller_.tabIndex() + (sideways_ < 0 ? 1 : -1));
    sideways_ = 0;
  }
  event->accept();
}

WideLandscapeColumn::WideLandscapeColumn(NowPlayingArtwork* artwork, NowPlayingControlColumn* controls,
                                         QWidget* parent)
    : QWidget(parent), artwork_(artwork), controls_(controls) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(artwork_);
  column->addWidget(controls_, 1);
}

void WideLandscapeColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const WideLandscapeSplit split = wideLandscapeSplit(height());
  const bool artworkChanged = (split.artworkSide > 0) != (split_.artworkSide > 0);
  split_ = split;
  artwork_->setVisible(split_.artworkSide > 0);
  artwork_->setFixedHeight(split_.artworkSide);
  controls_->setHeightLimit(split_.controlHeight);
  if (artworkChanged) {
    emit splitChanged();
  }
}

NowPlayingRouteBody::NowPlayingRouteBody(NowPlayingPageController& controller, const NowPlayingServices& services,
                                         SongListsNotifier& lists, QWidget* parent)
    : QWidget(parent), controller_(controller), services_(services), lists_(&lists) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(services.layout, &LayoutNotifier::changed, this, &NowPlayingRouteBody::rebuild);
  connect(services.info, &PlaybackInfoNotifier::changed, this, [this] {
    if (isVisible()) {
      refreshItem();
    } else {
      itemStale_ = true;
    }
  });
  connect(&controller, &NowPlayingPageController::tabChanged, this, &NowPlayingRouteBody::showSelectedTab);
  connect(&controller, &NowPlayingPageController::changed, this, [this] {
    if (columnArtwork_) {
      columnArtwork_->update();
    }
    if (tabArtwork_) {
      tabArtwork_->update();
    }
  });
  rebuild();
}

QWidget* NowPlayingRouteBody::buildTab(NowPlayingTab tab) {
  NowPlayingFormState& form = controller_.form();
  switch (tab) {
    case NowPlayingTab::recommend:
      return new RecommendedSongsView(*lists_, recommendPlaybackOf(*services_.playback));
    case NowPlayingTab::songs: {
      QWidget* below = nullptr;
      if (wide_ && !landscape_) {
        // The wide portrait page shows the lyrics under the cover.
        below = new QWidget();
        auto* box = new QVBoxLayout(below);
        box->setContentsMargins(0, kPortraitLyricsGap, 0, 0);
        lyricsPanel_->setFixedHeight(kPortraitLyricsHeight);
        box->addWidget(lyricsPanel_);
      }
      tabArtwork_ = new NowPlayingArtwork(form.rotation(), below);
      return tabArtwork_;
    }
    case NowPlayingTab::lyrics:
      break;
  }
  return lyricsPanel_;
}

void NowPlayingRouteBody::rebuild() {
  landscape_ = services_.layout->isLandscape();
  wide_ = services_.layout->isWide();
  controller_.setWide(wide_);
  delete content_;
  tabArtwork_ = nullptr;
  columnArtwork_ = nullptr;
  wideColumn_ = nullptr;
  content_ = new QWidget(this);
  layout()->addWidget(content_);
  NowPlayingFormState& form = controller_.form();
  const Qt::Orientation panelOrientation = landscape_ ? Qt::Horizontal : Qt::Vertical;
  lyricsPanel_ = new LyricsPanel(form.offsetState(), panelOrientation,
                                 [controller = QPointer(&controller_)](bool dragging) {
                                   if (controller) {
                                     controller->setSwipeLock(dragging);
                                   }
                                 });
  tabs_ = nowPlayingTabsOf(wide_, landscape_);
  tabView_ = new NowPlayingTabView(controller_);
  for (const NowPlayingTab tab : tabs_) {
    tabView_->addWidget(buildTab(tab));
  }
  controls_ = new NowPlayingControlColumn(services_, [this] { return controller_.lastTabSelected(); });
  if (landscape_) {
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    QWidget* left = controls_;
    if (wide_) {
      columnArtwork_ = new NowPlayingArtwork(form.rotation());
      wideColumn_ = new WideLandscapeColumn(columnArtwork_, controls_);
      connect(wideColumn_, &WideLandscapeColumn::splitChanged, this, &NowPlayingRouteBody::followArtworkInSight);
      left = wideColumn_;
    } else {
      controls_->setHeightLimit(std::nullopt);
    }
    row->addWidget(left, 1);
    row->addWidget(tabView_, 1);
  } else {
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    controls_->setHeightLimit(std::nullopt);
    column->addWidget(tabView_, 1);
    column->addWidget(controls_);
  }
  showSelectedTab();
  refreshItem();
}

void NowPlayingRouteBody::showSelectedTab() {
  if (tabView_ != nullptr) {
    tabView_->setCurrentIndex(std::clamp(controller_.tabIndex(), 0, tabView_->count() - 1));
  }
  followArtworkInSight();
}

void NowPlayingRouteBody::followArtworkInSight() {
  const bool tabShowsIt = tabView_ != nullptr && tabs_.value(tabView_->currentIndex()) == NowPlayingTab::songs;
  const bool columnShowsIt = wideColumn_ != nullptr && wideColumn_->split().artworkSide > 0;
  controller_.form().setArtworkInSight(tabShowsIt || columnShowsIt);
}

void NowPlayingRouteBody::refreshItem() {
  itemStale_ = false;
  const std::optional<AudioInfo>& item = services_.info->audioInfo();
  const QImage cover = item ? item->coverImage : QImage();
  for (NowPlayingArtwork* artwork : {columnArtwork_, tabArtwork_}) {
    if (artwork != nullptr) {
      artwork->setImage(cover);
    }
  }
  if (item && item->splitLyrics) {
    lyricsPanel_->setLyricTexts(item->splitLyrics->lyric, item->splitLyrics->translation);
  } else {
    lyricsPanel_->setLyricTexts(QString(), QString());
  }
  lyricsPanel_->setAccentColour(item && item->coverPalette ? item->coverPalette->lightVibrant : std::nullopt);
}

void NowPlayingRouteBody::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (itemStale_) {
    refreshItem();
  }
}

}  // namespace lirafon
