#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/records/page_info.h"
#include "core/records/play_queue.h"
#include "core/records/song_entity.h"
#include "playback/playable_song_list.h"
#include "playback/playback_start_hooks.h"

namespace lirafon {

// The most songs a queue holds: a window around the chosen song.
inline constexpr qsizetype kMaxQueueSongs = 500;

// The songs of a queue built around `chosen`: with long audio excluded and a chosen song that is
// not long, only the songs that are not long (all of `fallback` when none is left); then at most
// kMaxQueueSongs, 250 on either side of the chosen song where the list allows.
QList<SongEntity> queueWindow(const QList<SongEntity>& songs, const std::optional<SongEntity>& chosen,
                              const QList<SongEntity>& fallback);

// The queue a list plays from its song at `index`: the loaded songs, or the source's first 500
// when `loadAll` asks for them (in random order for shuffle), windowed around the chosen song,
// every song with a local_song row. The current index is the chosen song's place, 0 when the
// source no longer holds it. None when the list has nothing to play.
QCoro::Task<std::optional<PlayQueue>> buildPlayQueue(std::shared_ptr<PlayableSongList> list, bool loadAll,
                                                     std::optional<int> index, PageInfo pageInfo,
                                                     PlayMode playMode, QString sourceKey,
                                                     PlaybackStartHooks hooks = {});

}  // namespace lirafon
