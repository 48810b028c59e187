#pragma once

#include <QList>

#include <memory>

#include "library/song_source.h"
#include "playback/playable_song_list.h"

namespace lirafon {

// A song list over a song source of the library: the loader of its pages (the source, the page
// size and the page to load next), the songs loaded so far and whether more pages follow. The
// screens' lists hold one and tell it what their pages brought.
class SourceSongList : public PlayableSongList {
 public:
  SourceSongList(std::shared_ptr<SongSourceLoader> loader, PlayMode playMode);

  // What the list's pages have brought so far.
  void setLoadedSongs(QList<SongEntity> songs, bool hasMorePages);
  const std::shared_ptr<SongSourceLoader>& loader() const { return loader_; }

  PageInfo pageInfo() const override { return loader_->source; }
  PlayMode playMode() const override { return playMode_; }
  QList<SongEntity> loadedSongs() const override { return songs_; }
  bool hasMorePages() const override { return hasMorePages_; }
  // The source's first 500 songs through the library (loadSongSourceAll).
  QCoro::Task<std::optional<QList<SongEntity>>> loadAllSongs(bool random) override;
  // The next page is the one after the songs, in pages of the loader's size.
  void replaceLoadedSongs(QList<SongEntity> songs) override;

 private:
  std::shared_ptr<SongSourceLoader> loader_;
  PlayMode playMode_;
  QList<SongEntity> songs_;
  bool hasMorePages_ = false;
};

}  // namespace lirafon
