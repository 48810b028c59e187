#pragma once

#include <QWidget>

namespace lirafon {

// "LRC" in a small box with a thin border, in white at 70 %, on white at 10 % while the pointer
// hovers over it. A click says `tapped`.
class LyricMenuBadge : public QWidget {
  Q_OBJECT

 public:
  explicit LyricMenuBadge(QWidget* parent = nullptr);

  bool hovered() const { return hovered_; }
  QSize sizeHint() const override;

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool hovered_ = false;
};

}  // namespace lirafon
