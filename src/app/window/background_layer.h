#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace lirafon {

// The picture under every page of the default theme, scaled to cover the widget and centred,
// blurred with the given sigma when it is above 0. A picture is decoded (scaled to the screen)
// and blurred on a pooled thread, so a camera's picture never holds up the window; until it is
// ready the layer keeps what it showed, and only the newest picture asked for is ever shown.
class BackgroundLayer : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundLayer(QWidget* parent = nullptr);

  // The file's picture, or the built-in one without a file (or when it does not read). The same
  // picture and blur as asked for last are not made again.
  void setPicture(std::optional<QString> file, std::optional<double> blurSigma);
  // No picture at all (a theme without one).
  void clearPicture();

  bool hasPicture() const { return !picture_.isNull(); }
  bool isBlurred() const { return blurred_; }
  // The picture as it is drawn before it is scaled to the widget.
  const QImage& picture() const { return picture_; }

 signals:
  // The picture asked for last is in place.
  void pictureShown();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<void> load(std::optional<QString> file, double blurSigma);
  // The size a picture is decoded to cover: the screen's, in device pixels.
  QSize coverSize() const;

  struct Request {
    std::optional<QString> file;
    double blurSigma = 0;
    bool operator==(const Request&) const = default;
  };

  QImage picture_;
  bool blurred_ = false;
  // The picture asked for last; none after clearPicture.
  std::optional<Request> requested_;
  // Counts the pictures asked for, so a slow decode never replaces a newer one.
  quint64 generation_ = 0;
};

}  // namespace lirafon
