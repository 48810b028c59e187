#pragma once

#include <QList>
#include <QRgb>
#include <QWidget>

#include <optional>

namespace lirafon {

// Pages of preset colour circles, one page on show with a dot per page under it; the selected
// colour carries a ring. A click on a circle picks its colour, one on a dot turns the page.
class PalettePicker : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCircle = 26;
  static constexpr int kSpacing = 10;

  explicit PalettePicker(QList<QList<QRgb>> pages, QWidget* parent = nullptr);

  void setSelected(QRgb colour);
  std::optional<QRgb> selected() const { return selected_; }
  int page() const { return page_; }
  void setPage(int page);
  // Where the circle of a colour of the page on show lies.
  QRect circleRect(int index) const;
  QRect dotRect(int page) const;

  QSize sizeHint() const override;

 signals:
  void picked(QRgb colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QList<QList<QRgb>> pages_;
  int page_ = 0;
  std::optional<QRgb> selected_;
};

}  // namespace lirafon
