#include "app/window/window_frame.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/window/main_window.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/window_frame_settings.h"

namespace lirafon {
namespace {

// A stored size beyond any screen is damage, not a wish.
constexpr int kMaximumWindowSide = 16384;

QString realText(double value) {
  return QString::number(value, 'f', 1);
}

QMargins frameMarginsOf(const MainWindow& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The stored size fitted to the window's screen and centred there; as stored without a screen.
void placeOnScreen(MainWindow& window, const QSize& size) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) {
    window.resize(size);
    return;
  }
  window.setGeometry(fittedWindowGeometry(size, screen->availableGeometry(), frameMarginsOf(window)));
}

// A stored side as a window side: at least the minimum, and no more than a window can be.
int windowSide(std::optional<double> stored, int minimum) {
  const double side = stored.value_or(minimum);
  return qRound(std::clamp(std::isfinite(side) ? side : double(minimum), double(minimum), double(kMaximumWindowSide)));
}

}  // namespace

QRect fittedWindowGeometry(const QSize& size, const QRect& available, const QMargins& frame) {
  const QSize room = available.size().shrunkBy(frame);
  const QSize fitted =
      size.boundedTo(room).expandedTo(QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
  QRect outer(QPoint(), fitted.grownBy(frame));
  outer.moveCenter(available.center());
  outer.moveTopLeft(QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
  return outer.marginsRemoved(frame);
}

QSize storedWindowSize() {
  const WindowFrameSettings& frame = appSettings().windowFrameSettings();
  return {windowSide(frame.width, MainWindow::kMinimumWidth), windowSide(frame.height, MainWindow::kMinimumHeight)};
}

void restoreWindowFrame(MainWindow& window) {
  const WindowFrameSettings& frame = appSettings().windowFrameSettings();
  logInfo(QStringLiteral("恢复窗口信息：width:") + realText(frame.width.value_or(MainWindow::kMinimumWidth)) +
          QStringLiteral(",height:") + realText(frame.height.value_or(MainWindow::kMinimumHeight)));
  const QSize size = storedWindowSize();
  placeOnScreen(window, size);
  QTimer::singleShot(0, &window, [window = QPointer<MainWindow>(&window), size] {
    if (window.isNull()) {
      return;
    }
    window->setWindowState(Qt::WindowNoState);
    placeOnScreen(*window, size);
    onWindowReady(*window);
  });
}

void onWindowReady(MainWindow& window) {
  window.setMinimumSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace lirafon
