#include "ui/login/server_kind_info.h"

#include <QPainter>
#include <QPainterPath>

#include "core/text_pair.h"

namespace lirafon {

namespace {

struct KindLook {
  QColor colour;
  QString mark;
};

// The logo pictures are not part of the program's files: each kind is drawn as its initials on
// the kind's colour.
KindLook lookOf(MusicServerType kind) {
  switch (kind) {
    case MusicServerType::subsonic:
      return {QColor(0xf0, 0x8a, 0x24), QStringLiteral("S")};
    case MusicServerType::navidrome:
      return {QColor(0x1e, 0x88, 0xe5), QStringLiteral("N")};
    case MusicServerType::jellyfin:
      return {QColor(0x8e, 0x44, 0xad), QStringLiteral("J")};
    case MusicServerType::emby:
      return {QColor(0x52, 0xb5, 0x4b), QStringLiteral("E")};
    case MusicServerType::audioStation:
      return {QColor(0x2c, 0x6e, 0xb5), QStringLiteral("AS")};
    case MusicServerType::plex:
      return {QColor(0xe5, 0xa0, 0x0d), QStringLiteral("P")};
  }
  return {};
}

}  // namespace

const QList<MusicServerType>& loginServerKinds() {
  static const QList<MusicServerType> kinds{MusicServerType::subsonic, MusicServerType::navidrome,
                                            MusicServerType::jellyfin, MusicServerType::emby,
                                            MusicServerType::audioStation, MusicServerType::plex};
  return kinds;
}

QString displayNameOf(MusicServerType kind) {
  switch (kind) {
    case MusicServerType::subsonic:
      return QStringLiteral("Subsonic");
    case MusicServerType::navidrome:
      return QStringLiteral("Navidrome");
    case MusicServerType::jellyfin:
      return QStringLiteral("Jellyfin");
    case MusicServerType::emby:
      return QStringLiteral("Emby");
    case MusicServerType::audioStation:
      return QStringLiteral("Audio Station");
    case MusicServerType::plex:
      return QStringLiteral("Plex");
  }
  return {};
}

QString descriptionOf(MusicServerType kind) {
  switch (kind) {
    case MusicServerType::subsonic:
      return tr2("经典的音乐服务", "Classic music service");
    case MusicServerType::navidrome:
      return tr2("兼容 Subsonic API 的音乐服务", "Music service compatible with Subsonic API");
    case MusicServerType::jellyfin:
      return tr2("开源的媒体服务", "Open source media service");
    case MusicServerType::emby:
      return tr2("功能全面的媒体服务", "Comprehensive media service");
    case MusicServerType::audioStation:
      return tr2("群晖官方音乐套件", "Synology official music suite");
    case MusicServerType::plex:
      return tr2("功能强大的媒体服务", "Comprehensive media service");
  }
  return {};
}

ServerKindTile::ServerKindTile(int side, QWidget* parent) : QWidget(parent), side_(side) {
  setFixedSize(side, side);
}

void ServerKindTile::setKind(std::optional<MusicServerType> kind) {
  kind_ = kind;
  update();
}

void ServerKindTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = side_ / 5.0;
  if (!kind_) {
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1.5, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, 20));
    painter.drawRoundedRect(box, radius, radius);
    return;
  }
  const KindLook look = lookOf(*kind_);
  painter.setPen(Qt::NoPen);
  painter.setBrush(look.colour);
  painter.drawRoundedRect(box, radius, radius);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(side_ * (look.mark.size() > 1 ? 2 : 3) / 6);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(box, Qt::AlignCenter, look.mark);
}

}  // namespace lirafon
