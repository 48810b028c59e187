#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/enums.h"
#include "core/records/song_entity.h"

namespace lirafon {

class SongListsNotifier;

// What the recommended songs act on: the play queue and the library. The process's playback
// controller stands behind it in the program.
struct RecommendedSongsPlayback {
  // The ids of the queue's entries in play order; empty without a queue.
  std::function<QStringList()> queuedIds;
  // The current entry's index in play order; none without a queue.
  std::function<std::optional<int>()> currentIndex;
  std::function<void(int position, AudioInfo entry)> insertIntoQueue;
  std::function<void(LocalSong state)> saveLocalSongState;
  std::function<void(const QString& songId)> playSongById;
  // Plays the current player, when there is one.
  std::function<QCoro::Task<void>()> play;
  std::function<std::optional<MusicServerType>()> serverKind;
};

// One titled section of the recommended songs.
struct RecommendSection {
  QString title;
  bool loading = false;
  QList<SongEntity> songs;
};

inline constexpr int kHotSongsShown = 10;

// "Similar Songs" (left out on Audio Station servers) and "Hot Songs" (the first 10 artist
// songs), each showing the notifier's loading state while its list is empty.
QList<RecommendSection> recommendSections(const SongListsNotifier& notifier,
                                          std::optional<MusicServerType> serverKind);
// Whether the song has an entry in the queue (it shows no queue-next button then).
bool isQueued(const RecommendedSongsPlayback& playback, const SongEntity& song);
// Queues the song right after the current entry (it gets a local state first when it has none,
// stored without waiting), then tells the notifier's watchers.
void playNext(SongListsNotifier& notifier, const RecommendedSongsPlayback& playback, SongEntity song);
// Plays the song now: queued after the current entry unless queued already, then jumped to and
// played.
QCoro::Task<void> playRecommendedSong(QPointer<SongListsNotifier> notifier, RecommendedSongsPlayback playback,
                                      SongEntity song);

}  // namespace lirafon
