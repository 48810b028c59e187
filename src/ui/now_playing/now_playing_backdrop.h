#pragma once

#include <QWidget>

namespace lirafon {

class CoverCrossfade;
class CoverImageNotifier;

// What lies behind a now-playing form, back to front: opaque black, the blurred cover fading over
// 500 ms between its slots, and a black layer of 60 % in the dark appearance, 30 % in the light
// one, redrawn when the appearance or the theme changes. It fills its parent and stays below the
// form's content.
class NowPlayingBackdrop : public QWidget {
  Q_OBJECT

 public:
  NowPlayingBackdrop(CoverImageNotifier& cover, QWidget* parent);

  // 0.6 or 0.3 by the appearance now.
  static double dimming();
  CoverCrossfade* crossfade() const { return crossfade_; }
  QWidget* dimLayer() const { return dim_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CoverCrossfade* crossfade_;
  QWidget* dim_;
};

}  // namespace lirafon
