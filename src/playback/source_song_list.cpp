#include "playback/source_song_list.h"

namespace lirafon {

SourceSongList::SourceSongList(std::shared_ptr<SongSourceLoader> loader, PlayMode playMode)
    : loader_(std::move(loader)), playMode_(playMode) {}

void SourceSongList::setLoadedSongs(QList<SongEntity> songs, bool hasMorePages) {
  songs_ = std::move(songs);
  hasMorePages_ = hasMorePages;
}

QCoro::Task<std::optional<QList<SongEntity>>> SourceSongList::loadAllSongs(bool random) {
  auto loading = loadSongSourceAll(loader_, random);
  const std::optional<PageResult<SongEntity>> whole = co_await loading;
  if (!whole) {
    co_return std::nullopt;
  }
  co_return whole->items;
}

void SourceSongList::replaceLoadedSongs(QList<SongEntity> songs) {
  songs_ = std::move(songs);
  loader_->page = static_cast<int>(songs_.size() / loader_->pageSize) + 1;
}

}  // namespace lirafon
