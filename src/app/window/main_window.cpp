#include "app/window/main_window.h"

#include <QApplication>
#include <QCloseEvent>

#include "app/window/window_shell.h"
#include "app/window/window_size_saver.h"
#include "core/logger.h"

namespace lirafon {

MainWindow::MainWindow(std::function<bool()> trayAvailable, std::function<void()> quit, QWidget* parent)
    : QMainWindow(parent),
      trayAvailable_(std::move(trayAvailable)),
      quit_(std::move(quit)),
      shell_(new WindowShell(this)),
      sizeSaver_(new WindowSizeSaver(*this)) {
  setCentralWidget(shell_);
  setWindowTitle(QStringLiteral("Lirafon"));
  setMinimumSize(kMinimumWidth, kMinimumHeight);
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::Paint && !shownLogged_) {
    shownLogged_ = true;
    logInfo(QStringLiteral("主窗口已显示：%1，最小尺寸：%2x%3")
                .arg(windowTitle())
                .arg(minimumWidth())
                .arg(minimumHeight()));
    // After the whole window is drawn and flushed to the screen.
    QMetaObject::invokeMethod(this, &MainWindow::firstPainted, Qt::QueuedConnection);
  }
  return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (trayAvailable_ && trayAvailable_()) {
    // Nothing is saved, asked or stopped: the process goes on behind the tray icon.
    event->ignore();
    hide();
    return;
  }
  event->accept();
  quit_();
}

void MainWindow::defaultQuit() {
  QApplication::quit();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Only the user resizes a visible window; the size set before showing is the stored one.
  if (isVisible()) {
    sizeSaver_->onResize();
  }
}

}  // namespace lirafon
