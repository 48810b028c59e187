#include "app/app_icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "core/logger.h"

namespace lirafon {
namespace {

const QString kFontFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

QString loadIconFamily() {
  const int id = QFontDatabase::addApplicationFont(kFontFile);
  const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
  if (families.isEmpty()) {
    logWarning(QStringLiteral("图标字体不可用：") + kFontFile);
    return QString();
  }
  return families.first();
}

QString iconFamily() {
  static const QString family = loadIconFamily();
  return family;
}

QColor colourFor(const QColor& chosen, QIcon::Mode mode) {
  if (chosen.isValid()) {
    QColor colour = chosen;
    if (mode == QIcon::Disabled) {
      colour.setAlphaF(colour.alphaF() * 0.38f);
    }
    return colour;
  }
  const QPalette palette = QGuiApplication::palette();
  return palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
}

class GlyphIconEngine : public QIconEngine {
 public:
  GlyphIconEngine(AppIcon icon, QColor colour) : icon_(icon), colour_(colour) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    paintIcon(*painter, rect, icon_, colourFor(colour_, mode));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // A button squeezed to nothing while its layout settles asks for an empty picture.
    if (size.isEmpty()) {
      return QPixmap();
    }
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return new GlyphIconEngine(icon_, colour_); }

 private:
  AppIcon icon_;
  QColor colour_;
};

}  // namespace

char16_t iconCodePoint(AppIcon icon) {
  switch (icon) {
    case AppIcon::play: return 0xe037;
    case AppIcon::pause: return 0xe034;
    case AppIcon::next: return 0xe044;
    case AppIcon::previous: return 0xe045;
    case AppIcon::queue: return 0xe03d;
    case AppIcon::playlist: return 0xe05f;
    case AppIcon::playlistAdd: return 0xe03b;
    case AppIcon::shuffle: return 0xe043;
    case AppIcon::repeat: return 0xe040;
    case AppIcon::repeatOne: return 0xe041;
    case AppIcon::volumeUp: return 0xe050;
    case AppIcon::volumeDown: return 0xe04d;
    case AppIcon::favourite: return 0xe87d;
    case AppIcon::favouriteBorder: return 0xe87e;
    case AppIcon::star: return 0xe838;
    case AppIcon::starBorder: return 0xe83a;
    case AppIcon::starHalf: return 0xe839;
    case AppIcon::search: return 0xe8b6;
    case AppIcon::back: return 0xe5c4;
    case AppIcon::forward: return 0xe5c8;
    case AppIcon::home: return 0xe88a;
    case AppIcon::album: return 0xe019;
    case AppIcon::artist: return 0xe7fd;
    case AppIcon::musicNote: return 0xe405;
    case AppIcon::library: return 0xe030;
    case AppIcon::folder: return 0xe2c7;
    case AppIcon::lyrics: return 0xec0b;
    case AppIcon::download: return 0xf090;
    case AppIcon::downloadDone: return 0xf091;
    case AppIcon::cloudDownload: return 0xe2c0;
    case AppIcon::offline: return 0xe2c1;
    case AppIcon::settings: return 0xe8b8;
    case AppIcon::themeSettings: return 0xe40a;
    case AppIcon::update: return 0xe923;
    case AppIcon::reconnect: return 0xe627;
    case AppIcon::menu: return 0xe5d2;
    case AppIcon::more: return 0xe5d3;
    case AppIcon::moreVertical: return 0xe5d4;
    case AppIcon::refresh: return 0xe5d5;
    case AppIcon::sort: return 0xe164;
    case AppIcon::filter: return 0xe152;
    case AppIcon::expand: return 0xe5cf;
    case AppIcon::chevronRight: return 0xe5cc;
    case AppIcon::pointerArrow: return 0xe5df;
    case AppIcon::reorder: return 0xe8fe;
    case AppIcon::add: return 0xe145;
    case AppIcon::edit: return 0xe3c9;
    case AppIcon::remove: return 0xe872;
    case AppIcon::close: return 0xe5cd;
    case AppIcon::check: return 0xe5ca;
    case AppIcon::info: return 0xe88e;
    case AppIcon::warning: return 0xe002;
    case AppIcon::error: return 0xe000;
    case AppIcon::success: return 0xe86c;
    case AppIcon::noData: return 0xe811;
    case AppIcon::disabled: return 0xe14b;
    case AppIcon::timer: return 0xe425;
    case AppIcon::speed: return 0xe9e4;
    case AppIcon::history: return 0xe889;
    case AppIcon::openLink: return 0xe89e;
    case AppIcon::secure: return 0xe897;
    case AppIcon::insecure: return 0xe898;
    case AppIcon::help: return 0xe887;
    case AppIcon::feedback: return 0xe87f;
    case AppIcon::fullScreen: return 0xe5d0;
    case AppIcon::minimize: return 0xe931;
    case AppIcon::logout: return 0xe9ba;
    case AppIcon::filterSet: return 0xef4f;
    case AppIcon::gridView: return 0xe8f0;
    case AppIcon::listView: return 0xe8ef;
    case AppIcon::copy: return 0xe14d;
    case AppIcon::schedule: return 0xe8b5;
    case AppIcon::volumeOff: return 0xe04f;
    case AppIcon::arrowUp: return 0xe5d8;
    case AppIcon::arrowDown: return 0xe5db;
    case AppIcon::save: return 0xe161;
    case AppIcon::translate: return 0xe8e2;
    case AppIcon::swap: return 0xe8d4;
    case AppIcon::replay: return 0xe042;
    case AppIcon::split: return 0xe0b6;
    case AppIcon::subtitles: return 0xe048;
    case AppIcon::mostPlayed: return 0xe8e5;
  }
  return 0xe88e;
}

QFont iconFont(int pixelSize) {
  const QString family = iconFamily();
  QFont font = family.isEmpty() ? QFont() : QFont(family);
  font.setPixelSize(std::max(1, pixelSize));
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

void paintIcon(QPainter& painter, const QRectF& box, AppIcon icon, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(iconFont(qRound(std::min(box.width(), box.height()))));
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, QString(QChar(iconCodePoint(icon))));
  painter.restore();
}

QPixmap iconPixmap(AppIcon icon, const QColor& colour, int size, qreal devicePixelRatio, qreal rotation) {
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(size / 2.0, size / 2.0);
  painter.rotate(rotation);
  painter.translate(-size / 2.0, -size / 2.0);
  paintIcon(painter, QRectF(0, 0, size, size), icon, colour);
  return pixmap;
}

QIcon appIcon(AppIcon icon, const QColor& colour) {
  return QIcon(new GlyphIconEngine(icon, colour));
}

}  // namespace lirafon
