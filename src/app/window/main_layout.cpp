#include "app/window/main_layout.h"

#include <QEvent>
#include <QHBoxLayout>

#include "app/window/background_layer.h"
#include "app/window/background_picture.h"
#include "core/settings/theme_settings.h"

namespace lirafon {

MainLayout::MainLayout(QWidget* parent)
    : QWidget(parent), background_(new BackgroundLayer(this)), pageArea_(new QWidget), pages_(new QStackedWidget(pageArea_)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(pageArea_, 1);
  auto* pageLayout = new QHBoxLayout(pageArea_);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(pages_);
  pageArea_->installEventFilter(this);
  background_->lower();
}

void MainLayout::setSidebar(QWidget* sidebar) {
  delete sidebar_.data();
  sidebar_ = sidebar;
  if (sidebar != nullptr) {
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, sidebar);
  }
}

void MainLayout::setPlayerBar(QWidget* playerBar) {
  delete playerBar_.data();
  playerBar_ = playerBar;
  if (playerBar != nullptr) {
    playerBar->setParent(pageArea_);
    playerBar->raise();
    playerBar->show();
    placePlayerBar();
  }
}

void MainLayout::applyBackground(const ThemeSettings& settings) {
  const bool shown = settings.themeType == ThemeType::defaultTheme;
  if (shown) {
    background_->setPicture(customBackgroundFile(settings), settings.customBackgroundBlur);
  } else {
    background_->clearPicture();
  }
  background_->setVisible(shown);
}

bool MainLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pageArea_ && event->type() == QEvent::Resize) {
    placePlayerBar();
  }
  if (watched == pageArea_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    placeBackground();
  }
  return QWidget::eventFilter(watched, event);
}

void MainLayout::placeBackground() {
  background_->setGeometry(pageArea_->geometry());
}

void MainLayout::placePlayerBar() {
  if (playerBar_.isNull()) {
    return;
  }
  const int height = playerBar_->sizeHint().height();
  playerBar_->setGeometry(0, pageArea_->height() - height, pageArea_->width(), height);
}

}  // namespace lirafon
