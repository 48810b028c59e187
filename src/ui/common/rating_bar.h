#pragma once

#include <QWidget>

namespace lirafon {

// Five stars to show and set a rating from 0 to 5: full, half (when halves are allowed) or empty
// stars in amber. A press on a star sets the rating to it (to its half when the press is on the
// star's left half and halves are allowed); while busy the bar takes no input.
class RatingBar : public QWidget {
  Q_OBJECT

 public:
  RatingBar(double value, bool allowHalf, int starSize = 18, int starSpacing = 2, QWidget* parent = nullptr);

  double value() const { return value_; }
  void setValue(double value);
  void setBusy(bool busy) { busy_ = busy; }
  // The rating a press at x gives.
  double valueAt(double x) const;

  QSize sizeHint() const override;

 signals:
  void ratingChosen(double value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double value_;
  bool allowHalf_;
  int starSize_;
  int starSpacing_;
  bool busy_ = false;
};

}  // namespace lirafon
