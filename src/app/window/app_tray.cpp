#include "app/window/app_tray.h"

#include <QApplication>

#include "app/app_icons.h"
#include "app/application_icon.h"
#include "app/desktop_lyrics/desktop_lyric_link.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "core/text_pair.h"

namespace lirafon {
namespace {

struct ButtonLook {
  QString text;
  AppIcon icon;
};

ButtonLook lookOf(const QString& button) {
  if (button == QStringLiteral("previous")) return {tr2(QStringLiteral("上一首"), QStringLiteral("Previous")), AppIcon::previous};
  if (button == QStringLiteral("play")) return {tr2(QStringLiteral("播放"), QStringLiteral("Play")), AppIcon::play};
  if (button == QStringLiteral("pause")) return {tr2(QStringLiteral("暂停"), QStringLiteral("Pause")), AppIcon::pause};
  if (button == QStringLiteral("next")) return {tr2(QStringLiteral("下一首"), QStringLiteral("Next")), AppIcon::next};
  if (button == QStringLiteral("unlove")) {
    return {tr2(QStringLiteral("取消喜欢"), QStringLiteral("Unlike")), AppIcon::favourite};
  }
  return {tr2(QStringLiteral("喜欢"), QStringLiteral("Like")), AppIcon::favouriteBorder};
}

}  // namespace

AppTray::AppTray(QWidget& window, QObject* parent) : StatusBarChannel(parent), window_(&window) {
  separator_ = menu_.addSeparator();
  separator_->setVisible(false);
  desktopLyrics_ = menu_.addAction(tr2(QStringLiteral("桌面歌词"), QStringLiteral("Desktop Lyrics")));
  desktopLyrics_->setCheckable(true);
  connect(desktopLyrics_, &QAction::triggered, this, [this] {
    toggleDesktopLyric();
    desktopLyrics_->setChecked(appSettings().playerSettings().enableDesktopLyric);
  });
  connect(&menu_, &QMenu::aboutToShow, this,
          [this] { desktopLyrics_->setChecked(appSettings().playerSettings().enableDesktopLyric); });
  menu_.addSeparator();
  connect(menu_.addAction(tr2(QStringLiteral("显示"), QStringLiteral("Show"))), &QAction::triggered, this,
          &AppTray::showWindow);
  connect(menu_.addAction(tr2(QStringLiteral("退出"), QStringLiteral("Quit"))), &QAction::triggered, qApp,
          &QApplication::quit);
  icon_.setIcon(applicationIcon());
  icon_.setToolTip(QStringLiteral("Lirafon"));
  icon_.setContextMenu(&menu_);
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
      showWindow();
    }
  });
  icon_.show();
}

void AppTray::showWindow() {
  if (window_.isNull()) {
    return;
  }
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void AppTray::showStatusItems(const std::optional<QStringList>& buttons, std::optional<double>) {
  // The tray menu has no room to size: the width is for status items drawn beside the clock.
  if (buttons) {
    setButtons(*buttons);
  }
}

void AppTray::hideStatusItems() {
  setButtons({});
  icon_.setToolTip(QStringLiteral("Lirafon"));
}

void AppTray::updateLyrics(const std::optional<QString>& lyric) {
  icon_.setToolTip(lyric.value_or(QStringLiteral("Lirafon")));
}

void AppTray::setButtons(const QStringList& buttons) {
  qDeleteAll(buttons_);
  buttons_.clear();
  for (const QString& button : buttons) {
    const ButtonLook look = lookOf(button);
    auto* action = new QAction(appIcon(look.icon), look.text, &menu_);
    connect(action, &QAction::triggered, this, [this, button] {
      emit called(QStringLiteral("playControl"), {{QStringLiteral("type"), button}});
    });
    menu_.insertAction(separator_, action);
    buttons_ << action;
  }
  separator_->setVisible(!buttons_.isEmpty());
}

}  // namespace lirafon
