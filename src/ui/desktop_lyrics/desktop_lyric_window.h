#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "app/desktop_lyrics/desktop_lyric_channel.h"

namespace lirafon {

class DesktopLyricOverlay;

// Where the band of the desktop lyrics lies on a screen: as wide as its text (within the
// screen less 48 at either side), centred, `offset` below the screen's top; on a screen lower
// than the offset, just above its bottom edge.
QRect desktopLyricBand(const QRect& screen, int textWidth, int textHeight, double offset, double textSize);

// The desktop-lyrics window: a frameless tool window above the other windows that takes no
// input and no focus, as large as the lines it shows (a transparent window over the whole
// screen would draw black where no compositor blends it). It hides itself while it has nothing
// to draw.
class DesktopLyricWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DesktopLyricWindow(QWidget* parent = nullptr);

  DesktopLyricOverlay& overlay() const { return *overlay_; }

 private:
  void fitToLines();

  DesktopLyricOverlay* overlay_;
};

// The channel of the process: a fresh window on each show (so it starts from its initial
// state), an information toast in the main window for an announcement, and messages delivered
// to the window later on the event loop, never inside the send.
class DesktopLyricWindowChannel : public DesktopLyricChannel {
 public:
  DesktopLyricWindowChannel() = default;
  ~DesktopLyricWindowChannel() override;

  bool permitted() override;
  void show(const QString& title) override;
  void announce(const QString& text) override;
  void close() override;
  void send(const QByteArray& message) override;

  // Null while closed.
  DesktopLyricWindow* window() const { return window_; }

 private:
  QPointer<DesktopLyricWindow> window_;
};

}  // namespace lirafon
