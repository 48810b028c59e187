#include "app/window/root_app.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/application_icon.h"
#include "app/notifiers/now_playing_visibility.h"
#include "app/routes/navigator.h"
#include "app/theme_changed_event.h"
#include "app/window/app_menu_bar.h"
#include "app/window/app_tray.h"
#include "app/window/controller_playback.h"
#include "app/window/main_window.h"
#include "app/window/shell_playback.h"
#include "app/window/status_bar_channel.h"
#include "app/window/window_shell.h"
#include "app/window/window_title.h"
#include "core/desktop_entry.h"
#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/theme_settings.h"

namespace lirafon {
namespace {

constexpr int kThemeChangedEventDelayMs = 500;
const QString kAboutLocation = QStringLiteral("/settings/about");

std::unique_ptr<RootApp>& rootSlot() {
  static std::unique_ptr<RootApp> root;
  return root;
}

std::function<void(RootApp&)>& setUpSlot() {
  static std::function<void(RootApp&)> setUp;
  return setUp;
}

}  // namespace

RootApp::RootApp(std::unique_ptr<ShellPlayback> playback, std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent),
      playback_(std::move(playback)),
      theme_(new ThemeNotifier(themeSeedFromSettings(appSettings().themeSettings()), this)) {
  // Every window of the process carries the icon; the desktop file names the installed entry
  // (the launcher's name and icon) that the desktop matches the windows with.
  QApplication::setWindowIcon(applicationIcon());
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
  applyCurrentTheme();
  connect(theme_, &ThemeNotifier::changed, this, &RootApp::applyCurrentTheme);
  window_ = std::make_unique<MainWindow>(trayAvailable);
  menuBar_ = new AppMenuBar(*window_, *playback_, [this] { openAboutPage(); }, this);
  if (trayAvailable()) {
    tray_ = new AppTray(*window_, this);
    registerStatusBarChannel(*tray_, *playback_);
  }
  titleSync_ = new WindowTitleSync(*playback_, *window_, tray_, this);
}

RootApp::~RootApp() {
  // The window's companions go before the window and the playback they refer to.
  delete titleSync_;
  delete tray_;
  delete menuBar_;
}

WindowShell& RootApp::shell() const {
  return window_->shell();
}

Navigator& RootApp::navigator() const {
  return window_->shell().navigator();
}

AppTray* RootApp::tray() const {
  return tray_;
}

StatusBarChannel* RootApp::statusBarChannel() const {
  return tray_;
}

void RootApp::onThemeChanged(const ThemeSeed& seed) {
  hideNowPlaying();
  theme_->setSeed(seed);
  QTimer::singleShot(kThemeChangedEventDelayMs, this, [] { appEventBus().fire(ThemeChangedEvent{}); });
}

void RootApp::openAboutPage() {
  // The page lies under the now-playing page, which would hide it.
  hideNowPlaying();
  Navigator& pages = navigator();
  if (pages.current().location != kAboutLocation) {
    pages.push(kAboutLocation);
  }
}

void RootApp::applyCurrentTheme() {
  applyTheme(*qApp, theme_->seed());
}

RootApp* rootApp() {
  return rootSlot().get();
}

RootApp& ensureRootApp() {
  std::unique_ptr<RootApp>& root = rootSlot();
  if (!root) {
    root = std::make_unique<RootApp>(createShellPlayback(), [] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    if (setUpSlot()) {
      setUpSlot()(*root);
    }
  }
  return *root;
}

void destroyRootApp() {
  rootSlot().reset();
}

void setRootAppSetUp(std::function<void(RootApp&)> setUp) {
  setUpSlot() = std::move(setUp);
}

}  // namespace lirafon
