#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/enums.h"
#include "core/records/page_info.h"
#include "core/records/song_entity.h"

namespace lirafon {

// What starting playback reads of a song list that a screen shows, and writes back into it.
class PlayableSongList {
 public:
  virtual ~PlayableSongList() = default;

  // The source of the list; its key is the id of the queues built from it.
  virtual PageInfo pageInfo() const = 0;
  // The play mode the list's settings keep for its source.
  virtual PlayMode playMode() const = 0;
  // The songs loaded so far, in list order.
  virtual QList<SongEntity> loadedSongs() const = 0;
  virtual bool hasMorePages() const = 0;
  // The source's first 500 songs, in random order when asked; none when the source cannot be
  // read whole.
  virtual QCoro::Task<std::optional<QList<SongEntity>>> loadAllSongs(bool random) = 0;
  // The loaded songs become these, and the next page to load is the one after them.
  virtual void replaceLoadedSongs(QList<SongEntity> songs) = 0;
};

}  // namespace lirafon
