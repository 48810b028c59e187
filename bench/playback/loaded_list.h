#pragma once

#include "playback/playable_song_list.h"

namespace lirafon {

// A list a screen has loaded whole.
class LoadedList : public PlayableSongList {
 public:
  explicit LoadedList(QList<SongEntity> songs) : songs_(std::move(songs)) {}
  PageInfo pageInfo() const override { return {QStringLiteral("all_music"), {}, {}, {}}; }
  PlayMode playMode() const override { return PlayMode::all; }
  QList<SongEntity> loadedSongs() const override { return songs_; }
  bool hasMorePages() const override { return false; }
  QCoro::Task<std::optional<QList<SongEntity>>> loadAllSongs(bool) override { co_return std::nullopt; }
  void replaceLoadedSongs(QList<SongEntity> songs) override { songs_ = std::move(songs); }

 private:
  QList<SongEntity> songs_;
};

}  // namespace lirafon
