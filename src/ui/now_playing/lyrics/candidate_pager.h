#pragma once

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

namespace lirafon {

// A horizontal pager whose pages are each 75 % of its width, the page in view centred with its
// neighbours showing at the sides, under a frame in the accent colour that lets the pointer
// through. Dragging, the wheel, the arrow keys or a click on a neighbour turn the pages.
class CandidatePager : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kViewportFraction = 0.75;

  explicit CandidatePager(QWidget* parent = nullptr);

  // Takes the pages and shows the first one.
  void setPages(const QList<QWidget*>& pages);
  const QList<QWidget*>& pages() const { return pages_; }
  int currentIndex() const { return current_; }
  void setCurrentIndex(int index, bool animated = true);
  // Where the frame over the centre page lies.
  QRect frameRect() const;

 signals:
  void currentChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  double pageWidth() const { return width() * kViewportFraction; }
  void placePages();

  QList<QWidget*> pages_;
  QWidget* frame_;
  int current_ = 0;
  // The page position shown, in pages (fractional while turning).
  double position_ = 0;
  QVariantAnimation turn_;
  bool dragging_ = false;
  double dragStartX_ = 0;
  double dragStartPosition_ = 0;
  bool dragMoved_ = false;
};

}  // namespace lirafon
