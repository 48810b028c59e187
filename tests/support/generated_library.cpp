#include "support/generated_library.h"

namespace lirafon::testing {

namespace {

QString numbered(const char* prefix, int index, int digits) {
  return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(index, digits, 10, QLatin1Char('0'));
}

}  // namespace

QString generatedSongId(int index) {
  return numbered("so", index, 6);
}

QString generatedAlbumId(int index) {
  return numbered("al", index, 5);
}

QString generatedArtistId(int index) {
  return numbered("ar", index, 4);
}

QString generatedPlaylistId(int index) {
  return numbered("pl", index, 3);
}

QString generatedArtistName(int index) {
  return index % 5 == 0 ? QStringLiteral("歌手%1号").arg(index) : QStringLiteral("Artist %1").arg(index);
}

QString generatedAlbumName(int index) {
  return QStringLiteral("Album %1").arg(index);
}

QString generatedSongTitle(int index) {
  return index % 7 == 0 ? QStringLiteral("夜曲 %1").arg(index) : QStringLiteral("Song Title %1").arg(index);
}

QDateTime generatedAddedTime(int index) {
  return QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC).addSecs(-60 * qint64(index));
}

}  // namespace lirafon::testing
