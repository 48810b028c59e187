#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "app/app_theme.h"

namespace lirafon {

class AppMenuBar;
class AppTray;
class MainWindow;
class Navigator;
class ShellPlayback;
class StatusBarChannel;
class WindowShell;
class WindowTitleSync;

// The root of the main window's process: the theme (its notifier, the palette and style sheet
// of the application), the main window with its menu bar, the tray icon where the desktop has
// a tray, the status items, and the window title that follows playback. Lives until the
// process ends.
class RootApp : public QObject {
  Q_OBJECT

 public:
  // `trayAvailable` tells whether the desktop has a system tray (asked once, and again at each
  // close request).
  RootApp(std::unique_ptr<ShellPlayback> playback, std::function<bool()> trayAvailable, QObject* parent = nullptr);
  ~RootApp() override;

  ThemeNotifier& theme() const { return *theme_; }
  ShellPlayback& playback() const { return *playback_; }
  MainWindow& window() const { return *window_; }
  WindowShell& shell() const;
  Navigator& navigator() const;
  AppMenuBar& menuBar() const { return *menuBar_; }
  // None without a system tray.
  AppTray* tray() const;
  // The status items' channel: the tray's, none without a tray.
  StatusBarChannel* statusBarChannel() const;

  // A theme chosen on a theme page: the now-playing page closes, the new theme is applied, and
  // 500 ms later ThemeChangedEvent is fired.
  void onThemeChanged(const ThemeSeed& seed);
  // The menu bar's About: the about page of the settings, above the now-playing page.
  void openAboutPage();

 private:
  void applyCurrentTheme();

  std::unique_ptr<ShellPlayback> playback_;
  ThemeNotifier* theme_;
  std::unique_ptr<MainWindow> window_;
  AppMenuBar* menuBar_;
  AppTray* tray_ = nullptr;
  WindowTitleSync* titleSync_;
};

// The process's root view: none until start-up created it.
RootApp* rootApp();
// Creates the root view on first call, and returns it. Start-up calls it when it restores the
// window, and again after its guard in case that step never ran.
RootApp& ensureRootApp();

// Ends the root view, before the application object goes.
void destroyRootApp();

// What the UI target does once the root view exists: place its sidebar, player bar, login and
// now-playing pages and install its toast presenter.
void setRootAppSetUp(std::function<void(RootApp&)> setUp);

}  // namespace lirafon
