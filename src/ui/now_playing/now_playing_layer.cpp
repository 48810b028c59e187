#include "ui/now_playing/now_playing_layer.h"

#include <QStackedWidget>

#include "ui/now_playing/now_playing_overlay.h"
#include "ui/now_playing/now_playing_route_page.h"
#include "ui/now_playing/song_lists_loader.h"

namespace lirafon {

namespace {

QEasingCurve easeOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

NowPlayingLayer::NowPlayingLayer(NowPlayingServices services, FlagNotifier& visible, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      visible_(&visible),
      lists_(new SongListsLoader(*services_.playback, services_.recommendSources, this)),
      content_(new QWidget(this)) {
  forms_ = new QStackedWidget(content_);
  overlay_ = new NowPlayingOverlay(services_, overlayShown_, *lists_, [this] { setForm(Form::tabbed); });
  routePage_ = new NowPlayingRoutePage(services_, pageShown_, *lists_, [this] { setForm(Form::overlay); });
  forms_->addWidget(overlay_);
  forms_->addWidget(routePage_);
  slide_.setDuration(kSlideMs);
  slide_.setEasingCurve(easeOut());
  connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // Setting the ends of a stopped animation reports a value too: only a running slide moves.
    if (slide_.state() == QAbstractAnimation::Running) {
      shown_ = value.toDouble();
      place();
    }
  });
  // A slide that ends where it started (closed again before its first frame) reports no value:
  // the layer settles at its end all the same, hidden when down.
  connect(&slide_, &QVariantAnimation::finished, this, [this] {
    shown_ = slide_.endValue().toDouble();
    place();
  });
  connect(&visible, &FlagNotifier::changed, this, &NowPlayingLayer::follow);
  shown_ = visible.value() ? 1 : 0;
  tellForms();
  // Hidden on purpose, so showing the window does not show it along with the other children.
  // Without its place in the window yet it waits for the shell to show it: shown alone, it would
  // be a window of its own, and take the keyboard from the main one as it went.
  setVisible(visible.value() && parent != nullptr);
  place();
}

void NowPlayingLayer::setForm(Form form) {
  form_ = form;
  forms_->setCurrentWidget(form == Form::overlay ? static_cast<QWidget*>(overlay_) : routePage_);
  tellForms();
}

bool NowPlayingLayer::closeByEscape() {
  if (!visible_ || !visible_->value()) {
    return false;
  }
  visible_->setValue(false);
  return true;
}

void NowPlayingLayer::follow() {
  const bool wanted = visible_ && visible_->value();
  tellForms();
  slide_.stop();
  if (wanted && !isVisible()) {
    show();
  }
  slide_.setStartValue(shown_);
  slide_.setEndValue(wanted ? 1.0 : 0.0);
  slide_.start();
}

void NowPlayingLayer::tellForms() {
  const bool wanted = visible_ && visible_->value();
  const bool overlay = wanted && form_ == Form::overlay;
  const bool page = wanted && form_ == Form::tabbed;
  // Both forms hold the one screen lock of the process: the form that goes releases it before
  // the one that comes takes it, whichever way the switch goes.
  if (!overlay) {
    overlayShown_.setValue(false);
  }
  if (!page) {
    pageShown_.setValue(false);
  }
  overlayShown_.setValue(overlay);
  pageShown_.setValue(page);
}

void NowPlayingLayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void NowPlayingLayer::place() {
  const int offset = static_cast<int>(std::round((1.0 - shown_) * height()));
  content_->setGeometry(0, offset, width(), height());
  forms_->setGeometry(content_->rect());
  // Only the part that has come in takes the pointer.
  setMask(QRegion(0, offset, width(), height() - offset));
  const bool wanted = visible_ && visible_->value();
  if (shown_ <= 0 && !wanted) {
    // An empty mask would be no mask at all: a layer that is down must be hidden.
    hide();
  }
}

}  // namespace lirafon
