// Prints the thread time the UI thread spends on a 6000 x 4000 custom background from the moment
// the window is told to show it until it is drawn, sharp and blurred (the decode, its scaling
// and the blur run on a pooled thread), the time until it shows, what one repaint of the whole
// background costs, and what decoding it to cover a large screen costs the thread that does it.
// For reference it prints what decoding and blurring it whole on the UI thread costs, as the
// window did before. A frame lasts 16 ms: the UI thread must stay below.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <time.h>

#include <cstdio>

#include "app/gaussian_blur.h"
#include "app/window/background_layer.h"
#include "app/window/background_picture.h"

using namespace lirafon;

namespace {

constexpr int kRuns = 5;
constexpr double kBlurSigma = 20;

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A camera-sized JPEG with detail everywhere, as a photograph has.
QString writePicture(const QTemporaryDir& folder) {
  QImage picture(6000, 4000, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 6000, 4000);
  sky.setColorAt(0, QColor(40, 90, 200));
  sky.setColorAt(1, QColor(250, 180, 60));
  painter.fillRect(picture.rect(), sky);
  QRandomGenerator random(3);
  for (int shape = 0; shape < 20000; ++shape) {
    painter.setPen(QPen(QColor::fromHsv(random.bounded(360), 200, 255), random.bounded(1, 8)));
    const QPoint from(random.bounded(6000), random.bounded(4000));
    painter.drawLine(from, from + QPoint(random.bounded(-200, 200), random.bounded(-200, 200)));
  }
  painter.end();
  const QString path = folder.filePath("camera.jpg");
  picture.save(path, "JPEG", 90);
  return path;
}

struct Figures {
  double uiThreadMs = 0;
  double untilShownMs = 0;
};

// One showing of the picture: the UI thread's own time from the call until the picture is in
// place, and the wall time it took.
Figures showOnce(BackgroundLayer& layer, const std::optional<QString>& file, double blur) {
  // Another picture first, so the next call is not the same as the last one.
  layer.clearPicture();
  bool shown = false;
  const QMetaObject::Connection connection =
      QObject::connect(&layer, &BackgroundLayer::pictureShown, [&shown] { shown = true; });
  QElapsedTimer wall;
  wall.start();
  const double start = threadCpuMs();
  layer.setPicture(file, blur);
  while (!shown) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  layer.repaint();
  const Figures figures{threadCpuMs() - start, static_cast<double>(wall.elapsed())};
  QObject::disconnect(connection);
  return figures;
}

Figures averageOf(BackgroundLayer& layer, const std::optional<QString>& file, double blur) {
  Figures sum;
  for (int run = 0; run < kRuns; ++run) {
    const Figures one = showOnce(layer, file, blur);
    sum.uiThreadMs += one.uiThreadMs;
    sum.untilShownMs += one.untilShownMs;
  }
  return {sum.uiThreadMs / kRuns, sum.untilShownMs / kRuns};
}

double repaintMs(BackgroundLayer& layer) {
  const double start = threadCpuMs();
  for (int run = 0; run < kRuns; ++run) {
    layer.repaint();
  }
  return (threadCpuMs() - start) / kRuns;
}

// The picture decoded to cover a large screen, on the calling thread.
double scaledDecodeMs(const QString& file) {
  const double start = threadCpuMs();
  const QImage picture = decodedBackground(file, QSize(2560, 1440), 0);
  return picture.isNull() ? 0 : threadCpuMs() - start;
}

double wholeOnTheUiThreadMs(const QString& file) {
  const double start = threadCpuMs();
  const QImage whole = gaussianBlurred(QImage(file), kBlurSigma);
  return whole.isNull() ? 0 : threadCpuMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QTemporaryDir folder;
  const QString file = writePicture(folder);
  QWidget window;
  window.resize(1000, 600);
  auto* layer = new BackgroundLayer(&window);
  layer->setGeometry(256, 0, 744, 600);
  window.show();
  QCoreApplication::processEvents();

  const Figures sharp = averageOf(*layer, file, 0);
  const Figures blurred = averageOf(*layer, file, kBlurSigma);
  const double repaint = repaintMs(*layer);
  const double scaledDecode = scaledDecodeMs(file);
  const double before = wholeOnTheUiThreadMs(file);

  std::printf("24 MP background, sharp:   UI thread %8.2f ms (target < 16 ms), shown after %6.0f ms\n",
              sharp.uiThreadMs, sharp.untilShownMs);
  std::printf("24 MP background, blurred: UI thread %8.2f ms (target < 16 ms), shown after %6.0f ms\n",
              blurred.uiThreadMs, blurred.untilShownMs);
  std::printf("repaint of the whole background:     %8.2f ms\n", repaint);
  std::printf("decoded to cover a 2560 x 1440 screen, on its thread: %8.2f ms\n", scaledDecode);
  std::printf("decoded and blurred whole on the UI thread (the way before): %8.0f ms\n", before);
  QThreadPool::globalInstance()->waitForDone();
  return 0;
}
