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

void centreOnScreen(MainWindow& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) {
    return;
  }
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

// A stored side as a window side: at least the minimum, and no more than a window can be.
int windowSide(std::optional<double> stored, int minimum) {
  const double side = stored.value_or(minimum);
  return qRound(std::clamp(std::isfinite(side) ? side : double(minimum), double(minimum), double(kMaximumWindowSide)));
}

}  // namespace

QSize storedWindowSize() {
  const WindowFrameSettings& frame = appSettings().windowFrameSettings();
  return {windowSide(frame.width, MainWindow::kMinimumWidth), windowSide(frame.height, MainWindow::kMinimumHeight)};
}

void restoreWindowFrame(MainWindow& window) {
  const WindowFrameSettings& frame = appSettings().windowFrameSettings();
  logInfo(QStringLiteral("恢复窗口信息：width:") + realText(frame.width.value_or(MainWindow::kMinimumWidth)) +
          QStringLiteral(",height:") + realText(frame.height.value_or(MainWindow::kMinimumHeight)));
  const QSize size = storedWindowSize();
  window.resize(size);
  QTimer::singleShot(0, &window, [window = QPointer<MainWindow>(&window), size] {
    if (window.isNull()) {
      return;
    }
    window->setWindowState(Qt::WindowNoState);
    window->resize(size);
    centreOnScreen(*window);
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
