#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace lirafon {

// The user's background picture of the default theme, scaled to cover the widget and centred,
// blurred with the given sigma when it is above 0. Draws nothing without a picture.
class BackgroundLayer : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundLayer(QWidget* parent = nullptr);

  // A picture that cannot be read leaves the layer empty.
  void setPicture(const QString& path, std::optional<double> blurSigma);
  bool hasPicture() const { return !picture_.isNull(); }
  bool isBlurred() const { return blurred_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool blurred_ = false;
};

}  // namespace lirafon
