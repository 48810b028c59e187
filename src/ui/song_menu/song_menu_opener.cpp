#include "ui/song_menu/song_menu_opener.h"

#include "core/logger.h"

namespace lirafon {

QCoro::Task<std::optional<PopupMenuType>> openSongMenu(SongEntity song, bool removable) {
  Q_UNUSED(removable);
  logError(QStringLiteral("歌曲菜单尚未提供：") + song.id.value_or(QString()));
  co_return std::nullopt;
}

}  // namespace lirafon
