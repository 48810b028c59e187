#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

#include "app/window/status_bar_channel.h"

namespace lirafon {

// The tray icon of the main window, on desktops that have a system tray: a window closed to the
// tray is shown again from it. Its menu offers the desktop lyrics switch, "Show" and "Quit" and, while the status items
// are shown, their playback buttons above them; the current lyric is the icon's tool tip.
// It stands in for the status items of the status-bar channel.
class AppTray : public StatusBarChannel {
  Q_OBJECT

 public:
  explicit AppTray(QWidget& window, QObject* parent = nullptr);

  void showStatusItems(const std::optional<QStringList>& buttons, std::optional<double> width) override;
  void hideStatusItems() override;
  void updateLyrics(const std::optional<QString>& lyric) override;

  QMenu& menu() { return menu_; }
  // Checked while the desktop lyrics are on.
  QAction* desktopLyrics() const { return desktopLyrics_; }
  QSystemTrayIcon& icon() { return icon_; }
  // Shows, restores and raises the window.
  void showWindow();

 private:
  void setButtons(const QStringList& buttons);

  QPointer<QWidget> window_;
  QMenu menu_;
  QSystemTrayIcon icon_;
  QAction* separator_;
  QAction* desktopLyrics_;
  QList<QAction*> buttons_;
};

}  // namespace lirafon
