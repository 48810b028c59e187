#pragma once

#include <QPointer>

#include "playback/playable_song_list.h"

namespace lirafon {

class SongListController;

// A song list on screen as playback reads it: its source, play mode and loaded songs; what
// playback loads whole goes back into the list. Once the list is gone it reads as empty.
class ControllerSongList : public PlayableSongList {
 public:
  explicit ControllerSongList(SongListController* controller);

  PageInfo pageInfo() const override;
  PlayMode playMode() const override;
  QList<SongEntity> loadedSongs() const override;
  bool hasMorePages() const override;
  QCoro::Task<std::optional<QList<SongEntity>>> loadAllSongs(bool random) override;
  void replaceLoadedSongs(QList<SongEntity> songs) override;

 private:
  QPointer<SongListController> controller_;
  PageInfo source_;
};

}  // namespace lirafon
