#pragma once

#include <QSize>

namespace lirafon {

class MainWindow;

// The stored window size: the window frame settings' width and height, 1000 x 600 for a
// member that is not stored, each kept between the minimum and 16384.
QSize storedWindowSize();

// Logs the stored size, applies it to the window and, from the event loop, readies the window
// (out of full screen, maximised or minimised state, at that size, centred on its screen) and
// runs `onWindowReady`. Returns at once.
void restoreWindowFrame(MainWindow& window);

// Shows and activates the window.
void onWindowReady(MainWindow& window);

}  // namespace lirafon
