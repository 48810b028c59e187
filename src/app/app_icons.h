#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace lirafon {

// The program's icons, named by what they mean. They are glyphs of the Material Design icon
// font that the Debian package fonts-material-design-icons-iconfont installs.
enum class AppIcon {
  play, pause, next, previous, queue, playlist, playlistAdd, shuffle, repeat, repeatOne,
  volumeUp, volumeDown, favourite, favouriteBorder, star, starBorder, starHalf,
  search, back, forward, home, album, artist, musicNote, library, folder, lyrics, download,
  downloadDone, cloudDownload, offline, settings, themeSettings, update, reconnect, menu, more,
  moreVertical, refresh, sort, filter, expand, chevronRight, pointerArrow, reorder, add, edit,
  remove, close, check, info, warning, error, success, noData, disabled, timer, speed, history,
  openLink, help, feedback, fullScreen, minimize, logout, filterSet, gridView, listView, copy, schedule,
  volumeOff, arrowUp, arrowDown, save, translate, swap, replay, split, subtitles, mostPlayed, secure, insecure
};

// The font's code point of the icon.
char16_t iconCodePoint(AppIcon icon);
// The icon font at a pixel size, never standing in glyphs of other fonts; the default font when
// the icon font is not installed (the icons then draw as blanks, and a warning is logged once).
QFont iconFont(int pixelSize);

// Draws the icon centred in the box, as large as the box's shorter side.
void paintIcon(QPainter& painter, const QRectF& box, AppIcon icon, const QColor& colour);
// `rotation` turns the glyph around its centre, in degrees clockwise.
QPixmap iconPixmap(AppIcon icon, const QColor& colour, int size, qreal devicePixelRatio = 1.0, qreal rotation = 0);
// An icon that draws the glyph at any size: in `colour` when one is given, else in the
// palette's button text colour of the widget's state (dimmed when disabled).
QIcon appIcon(AppIcon icon, const QColor& colour = QColor());

}  // namespace lirafon
