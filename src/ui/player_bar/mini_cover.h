#pragma once

#include <QImage>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace lirafon {

// The 44 px cover near the bar's left end; a tap opens or closes the now-playing view, and while
// the pointer is over it an overlay shows which of the two a tap does.
class MiniCover : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 44;

  explicit MiniCover(QWidget* parent = nullptr);

  // A null image shows the placeholder; another is shown once scaled to the cover's size.
  void setImage(const QImage& image);
  bool hovered() const { return hovered_; }
  // As drawn: scaled to the cover's size.
  const QImage& image() const { return image_; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QCoro::Task<void> scaleOffLoop(QImage image);

  QImage image_;
  quint64 scaling_ = 0;
  // The cover last given, so the same one is not scaled again.
  qint64 sourceKey_ = 0;
  bool hovered_ = false;
};

}  // namespace lirafon
