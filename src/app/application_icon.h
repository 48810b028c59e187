#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

namespace lirafon {

// The program's own icon (a lyre on its deep blue), drawn from the one drawing that is also
// installed for the desktop's launcher. Unlike `AppIcon`'s glyphs, it has its own colours.

// Draws the icon into the box, as large as the box's shorter side, centred.
void paintApplicationIcon(QPainter& painter, const QRectF& box);
// The icon as a square picture of `side` physical pixels.
QImage applicationIconImage(int side);
// The icon of the windows and the tray, in the sizes a desktop asks for.
QIcon applicationIcon();

}  // namespace lirafon
