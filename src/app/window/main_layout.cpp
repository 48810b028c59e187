#include "app/window/main_layout.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QResizeEvent>

#include "app/window/background_layer.h"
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
  const bool shown = settings.themeType == ThemeType::defaultTheme && settings.customBackground &&
                     QFileInfo(*settings.customBackground).isFile();
  background_->setPicture(shown ? *settings.customBackground : QString(), settings.customBackgroundBlur);
  background_->setVisible(background_->hasPicture());
}

void MainLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeBackground();
}

bool MainLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pageArea_ && event->type() == QEvent::Resize) {
    placePlayerBar();
  }
  return QWidget::eventFilter(watched, event);
}

void MainLayout::placeBackground() {
  background_->setGeometry(kBackgroundLeftInset, 0, std::max(0, width() - kBackgroundLeftInset), height());
}

void MainLayout::placePlayerBar() {
  if (playerBar_.isNull()) {
    return;
  }
  const int height = playerBar_->sizeHint().height();
  playerBar_->setGeometry(0, pageArea_->height() - height, pageArea_->width(), height);
}

}  // namespace lirafon
