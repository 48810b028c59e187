#include "app/window/window_size_saver.h"

#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings/window_frame_settings.h"

namespace lirafon {

WindowSizeSaver::WindowSizeSaver(QWidget& window, std::chrono::milliseconds delay)
    : QObject(&window), window_(&window) {
  timer_.setSingleShot(true);
  timer_.setInterval(delay);
  connect(&timer_, &QTimer::timeout, this, &WindowSizeSaver::save);
}

void WindowSizeSaver::onResize() {
  timer_.start();
}

void WindowSizeSaver::save() {
  if (window_.isNull()) {
    return;
  }
  const QSize size = window_->size();
  saveWindowSize(size);
  emit saved(size);
}

void saveWindowSize(const QSize& size) {
  WindowFrameSettings& frame = appSettings().windowFrameSettings();
  frame.width = size.width();
  frame.height = size.height();
  saveWindowFrameSettings();
  logInfo(QStringLiteral("保存窗口大小：Size(%1, %2)")
              .arg(QString::number(double(size.width()), 'f', 1), QString::number(double(size.height()), 'f', 1)));
}

}  // namespace lirafon
