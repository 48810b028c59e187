#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace lirafon {

// The program's icons, named by what they mean. They are glyphs of the Material Design icon
// font that the Debian package fonts-material-design-icons-iconfont installs.
enum class AppIcon {
  play, pause, next, previous, queue, playlist, playlistAdd, shuffle, repeat, repeatOne,
  volumeUp, volumeDown, favourite, favouriteBorder, star, starBorder, starHalf,
  search, back, forward, home, album, artist, song, library, folder, lyrics, download,
  downloadDone, cloudDownload, offline, settings, menu, more, moreVertical, refresh, sort,
  filter, expand, chevronRight, add, edit, remove, close, check, info, warning, error, success,
  timer, speed, history, openLink, help, feedback, fullScreen, minimize, logout
};

// The font's code point of the icon.
char16_t iconCodePoint(AppIcon icon);
// The family of the icon font, loaded on first use; empty when the font is not installed
// (the icons then draw nothing, and a warning is logged once).
QString iconFontFamily();

// An icon that draws the glyph at any size: in `color` when one is given, else in the
// palette's button text colour of the widget's state (dimmed when disabled).
QIcon appIcon(AppIcon icon, const QColor& color = QColor());
QPixmap appIconPixmap(AppIcon icon, int size, const QColor& color);

}  // namespace lirafon
