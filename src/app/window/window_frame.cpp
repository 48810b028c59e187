#include "app/window/window_frame.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "app/window/main_window.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/window_frame_settings.h"

namespace lirafon {
namespace {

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

}  // namespace

QSize storedWindowSize() {
  const WindowFrameSettings& frame = appSettings().windowFrameSettings();
  return {qRound(frame.width.value_or(MainWindow::kMinimumWidth)),
          qRound(frame.height.value_or(MainWindow::kMinimumHeight))};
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
