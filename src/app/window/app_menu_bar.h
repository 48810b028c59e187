#pragma once

#include <QAction>
#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QUrl>

#include <functional>

#include "core/enums.h"

namespace lirafon {

class ShellPlayback;

// How the Help menu opens its addresses: the views' link opener, which tells the user the
// address when no browser takes it (the system's opener alone would fail without a word).
void setHelpLinkOpener(std::function<void(const QUrl&)> opener);

// A choice as a menu shows it: "✓ " before the current one, an ideographic space and a space
// before the others, so that the texts stay aligned.
QString choiceLabel(const QString& text, bool current);

// The main window's menu bar: the application menu ("Lirafon": About, which runs `openAbout`,
// and Quit), "Play Control"
// with the playback items and their shortcuts, the "Play Mode" and "Keep Screen On"
// submenus and the desktop lyrics switch, "Window" (Minimize, Zoom, Toggle Full Screen) and "Help". The check marks of the
// submenus follow every queue change, wherever it was made.
class AppMenuBar : public QObject {
  Q_OBJECT

 public:
  AppMenuBar(QMainWindow& window, ShellPlayback& playback, std::function<void()> openAbout,
             QObject* parent = nullptr);

  QAction* about() const { return about_; }
  // The items of "Play Control" in menu order, and the two submenus' choices.
  QAction* playPause() const { return playPause_; }
  QAction* previous() const { return previous_; }
  QAction* next() const { return next_; }
  QAction* volumeUp() const { return volumeUp_; }
  QAction* volumeDown() const { return volumeDown_; }
  QAction* likeSong() const { return likeSong_; }
  const QList<QAction*>& playModes() const { return playModes_; }
  QAction* keepScreenOnAuto() const { return keepScreenOnAuto_; }
  QAction* keepScreenOnOff() const { return keepScreenOnOff_; }
  // Checked while the desktop lyrics are on.
  QAction* desktopLyrics() const { return desktopLyrics_; }

  // Sets the check marks from the queue's play mode and the stored display settings.
  void refreshChoices();

 private:
  void buildApplicationMenu(std::function<void()> openAbout);
  void buildPlayControlMenu();
  void buildWindowMenu();
  void buildHelpMenu();
  QAction* addItem(QMenu& menu, const QString& text, const QKeySequence& shortcut, std::function<void()> action);
  void setAutoWakeScreen(bool on);

  QMainWindow& window_;
  ShellPlayback& playback_;
  QAction* about_ = nullptr;
  QAction* playPause_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
  QAction* volumeUp_ = nullptr;
  QAction* volumeDown_ = nullptr;
  QAction* likeSong_ = nullptr;
  QList<QAction*> playModes_;
  QAction* keepScreenOnAuto_ = nullptr;
  QAction* keepScreenOnOff_ = nullptr;
  QAction* desktopLyrics_ = nullptr;
};

}  // namespace lirafon
