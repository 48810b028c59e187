#pragma once

#include <QImage>
#include <QWidget>

namespace lirafon {

// The 44 px cover near the bar's left end; a tap opens or closes the now-playing view, and while
// the pointer is over it an overlay shows which of the two a tap does.
class MiniCover : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 44;

  explicit MiniCover(QWidget* parent = nullptr);

  // A null image shows the placeholder.
  void setImage(const QImage& image);
  bool hovered() const { return hovered_; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  bool hovered_ = false;
};

}  // namespace lirafon
