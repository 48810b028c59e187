#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace lirafon {

// The bar's seek bar: a 2 px line across the top band with the buffered part, the played part
// and, while the pointer is over it, a round thumb. A tap, or a drag and release, asks to seek.
// It repaints only when what it draws moves by at least a pixel.
class ProgressLine : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 11;
  static constexpr int kLineHeight = 2;
  static constexpr int kThumbRadius = 4;

  explicit ProgressLine(QWidget* parent = nullptr);

  // Fractions 0..1 of the duration.
  void setProgress(double played, double buffered);
  double played() const { return played_; }
  void setColours(const QColor& tint);
  // A static line without thumb, for the selection toolbar.
  void setStatic(bool fixed);

  QSize sizeHint() const override { return {200, kHeight}; }

 signals:
  // A fraction 0..1 of the duration.
  void seekRequested(double fraction);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int pixelOf(double fraction) const;
  double fractionAt(double x) const;

  double played_ = 0;
  double buffered_ = 0;
  std::optional<double> dragged_;
  bool hovered_ = false;
  bool static_ = false;
  QColor tint_{0xFF013C6B};
};

}  // namespace lirafon
