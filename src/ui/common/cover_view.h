#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/common/busy_spinner.h"
#include "ui/common/cover_loader.h"

namespace lirafon {

enum class CoverFit { contain, cover };

// A cover picture in a square with rounded corners: the picture once its file is there (decoded
// off the event loop), a box with a spinner while it loads, else the placeholder (or a plain box
// in the background colour).
class CoverView : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool delayed = false;
    int width = 48;
    // width / 2 gives a circle.
    qreal cornerRadius = 4;
    CoverFit fit = CoverFit::cover;
    Qt::Alignment alignment = Qt::AlignCenter;
    // None: light grey (grey 300).
    std::optional<QColor> background;
    // Taken by the view; shown while there is no picture.
    QWidget* placeholder = nullptr;
    std::function<void(const QString& file)> onLoaded;
    // None: the installed cover fetcher.
    CoverFetcher fetcher;
    CoverLoader::Wait wait;
  };

  CoverView(const CoverSource& source, Options options, QWidget* parent = nullptr);

  void setSource(const CoverSource& source);
  CoverLoader& loader() { return loader_; }
  // The decoded picture, null until it is there.
  const QImage& picture() const { return picture_; }

 signals:
  // The picture was decoded and drawn.
  void pictureShown();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  QCoro::Task<void> decode(QString file);

  Options options_;
  CoverLoader loader_;
  QImage picture_;
  std::optional<QString> decodedFile_;
  BusySpinner* spinner_;
};

}  // namespace lirafon
