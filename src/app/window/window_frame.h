#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace lirafon {

class MainWindow;

// The stored window size: the window frame settings' width and height, 1000 x 600 for a
// member that is not stored, each kept between the minimum and 16384.
QSize storedWindowSize();

// Where a window of `size` goes on a screen whose free area is `available`, its frame adding
// `frame` around it: no larger than that area (but never below the minimum size), centred in
// it, and with its top-left corner inside it, so that a window larger than the screen still
// shows its menu bar. A size saved on a larger screen would otherwise open partly off-screen.
QRect fittedWindowGeometry(const QSize& size, const QRect& available, const QMargins& frame = {});

// Logs the stored size, applies it to the window and, from the event loop, readies the window
// (out of full screen, maximised or minimised state, at that size fitted to its screen,
// centred there) and runs `onWindowReady`. Returns at once.
void restoreWindowFrame(MainWindow& window);

// Shows and activates the window.
void onWindowReady(MainWindow& window);

}  // namespace lirafon
