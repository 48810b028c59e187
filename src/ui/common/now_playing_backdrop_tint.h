#pragma once

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

namespace lirafon {

// The picture behind the now-playing screens, cross-fading between two slots: the first
// slot's picture (or the fallback when it has none) shows while the flag is off, the second's
// while it is on; a change of the flag fades both linearly over 500 ms. Each picture covers the
// view, centred; a slot without a picture draws nothing.
class NowPlayingBackdropTint : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFadeMs = 500;

  explicit NowPlayingBackdropTint(QWidget* parent = nullptr);

  void setFallback(const QImage& picture);
  void setSlots(const QImage& first, const QImage& second, bool secondInFront);
  // 0 while the first slot is in front, 1 for the second.
  double secondOpacity() const { return secondOpacity_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage fallback_;
  QImage first_;
  QImage second_;
  bool secondInFront_ = false;
  double secondOpacity_ = 0;
  QVariantAnimation fade_;
};

}  // namespace lirafon
