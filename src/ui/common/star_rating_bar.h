#pragma once

#include <QWidget>

namespace lirafon {

// Five stars that show a rating from 0 to 5, in halves when allowed; a press or a drag chooses
// one (a press on the left half of a star gives the half when halves are allowed). While input is
// ignored the stars only show the rating.
class StarRatingBar : public QWidget {
  Q_OBJECT

 public:
  explicit StarRatingBar(bool allowHalves, int starSize = 20, QWidget* parent = nullptr);

  double rating() const { return rating_; }
  void setRating(double rating);
  void setIgnoresInput(bool ignores) { ignoresInput_ = ignores; }
  bool ignoresInput() const { return ignoresInput_; }
  // The rating a press at x (inside the bar) chooses.
  double ratingAt(int x) const;

  QSize sizeHint() const override;

 signals:
  // The user chose a rating.
  void ratingChosen(double rating);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool allowHalves_;
  int starSize_;
  double rating_ = 0;
  bool ignoresInput_ = false;
  bool pressed_ = false;
};

}  // namespace lirafon
