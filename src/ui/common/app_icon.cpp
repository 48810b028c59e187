/*
 * Draws icons as text: codepointOf picks a character, iconFont supplies the font and paintIcon
 * draws it in a box. iconPixmap wraps that in a transparent, optionally turned picture, which
 * appIcon and ratingStarIcon make at a pixel ratio of 2. The font file is loaded on first use.
 */
#include "ui/common/app_icon.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>

#include "core/logger.h"

namespace lirafon {

namespace {

const char* const kIconFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

QString iconFamily() {
  // The static runs the lambda once, on the first call. A failure is remembered too, as an empty
  // name, so a font installed later is not picked up until a restart.
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontFile));
    // A failed load gives the id -1, for which Qt returns no families, so the one check below
    // covers both cases.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
      logWarning(QStringLiteral("图标字体不可用：") + QString::fromLatin1(kIconFontFile));
      return QString();
    }
    return families.first();
  }();
  return family;
}

char16_t codepointOf(AppIcon icon) {
  switch (icon) {
    case AppIcon::success: return 0xe86c;        // check_circle
    case AppIcon::info: return 0xe88e;           // info
    case AppIcon::warning: return 0xe002;        // warning
    case AppIcon::error: return 0xe000;          // error
    case AppIcon::folder: return 0xe2c7;         // folder
    case AppIcon::noData: return 0xe811;         // sentiment_dissatisfied
    case AppIcon::pointerArrow: return 0xe5df;   // arrow_right
    case AppIcon::settings: return 0xe8b8;       // settings
    case AppIcon::themeSettings: return 0xe40a;  // palette
    case AppIcon::update: return 0xe923;         // update
    case AppIcon::reconnect: return 0xe627;      // sync
    case AppIcon::back: return 0xe5c4;           // arrow_back
    case AppIcon::musicNote: return 0xe405;      // music_note
    case AppIcon::reorder: return 0xe8fe;        // reorder
    case AppIcon::close: return 0xe5cd;          // close
    case AppIcon::disabled: return 0xe14b;       // block
    case AppIcon::star: return 0xe838;           // star
    case AppIcon::check: return 0xe5ca;          // check
  }
  // Reached only by a value outside the enumeration, which shows the info glyph.
  return 0xe88e;
}

}  // namespace

QFont iconFont(int pixelSize) {
  QFont font;
  const QString family = iconFamily();
  if (!family.isEmpty()) {
    font = QFont(family);
  }
  // Qt refuses a pixel size of 0 or less, which an empty box would otherwise ask for.
  font.setPixelSize(std::max(1, pixelSize));
  // Keeps Qt from taking a missing glyph out of some other font.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

void paintIcon(QPainter& painter, const QRectF& box, AppIcon icon, const QColor& colour) {
  const qreal side = std::min(box.width(), box.height());
  painter.save();
  painter.setFont(iconFont(qRound(side)));
  painter.setPen(colour);
  // Each code point fits in 16 bits, so one QChar holds it without a surrogate pair.
  painter.drawText(box, Qt::AlignCenter, QString(QChar(codepointOf(icon))));
  painter.restore();
}

QPixmap iconPixmap(AppIcon icon, const QColor& colour, int size, qreal devicePixelRatio, qreal rotation) {
  // A size of 24 at ratio 2 allocates 48 x 48 pixels; once the ratio is set below, drawing still
  // uses coordinates from 0 to 24.
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap's content is undefined, so it has to be cleared before painting.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Rotation turns about the origin, so the origin moves to the centre, (12, 12) for size 24, and
  // back after the turn.
  painter.translate(size / 2.0, size / 2.0);
  painter.rotate(rotation);
  painter.translate(-size / 2.0, -size / 2.0);
  paintIcon(painter, QRectF(0, 0, size, size), icon, colour);
  return pixmap;
}

QIcon appIcon(AppIcon icon, const QColor& colour, int size) {
  return QIcon(iconPixmap(icon, colour, size, 2.0));
}

QPixmap ratingStarIcon(int size) {
  return iconPixmap(AppIcon::star, QColor::fromRgba(0xFFFFC107), size, 2.0);
}

}  // namespace lirafon
