#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace lirafon {

// The program's icons, named by what they mean. They are glyphs of the Material Icons font
// that the Debian package fonts-material-design-icons-iconfont installs.
enum class AppIcon {
  success,
  info,
  warning,
  error,
  folder,
  noData,
  pointerArrow,
  settings,
  themeSettings,
  update,
  reconnect,
  back,
  musicNote,
  reorder,
  close,
  disabled,
  star,
  check,
};

// The icon font at a pixel size; the program's default font when the icon font is missing (then
// icons show as blanks, and a warning is logged once).
QFont iconFont(int pixelSize);

// Draws the icon centred in the box, as large as the box's shorter side.
void paintIcon(QPainter& painter, const QRectF& box, AppIcon icon, const QColor& colour);

// `rotation` turns the glyph around its centre, in degrees clockwise.
QPixmap iconPixmap(AppIcon icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0, qreal rotation = 0);
QIcon appIcon(AppIcon icon, const QColor& colour, int size = 24);

// The filled amber (0xFFFFC107) star of every rating bar.
QPixmap ratingStarIcon(int size = 18);

}  // namespace lirafon
