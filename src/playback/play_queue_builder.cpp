#include "playback/play_queue_builder.h"

#include <QRandomGenerator>

#include <algorithm>

#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "playback/playback_store.h"

namespace lirafon {

namespace {

constexpr qsizetype kWindowHalf = kMaxQueueSongs / 2;

// Songs are the same song when they have the same id.
qsizetype positionOf(const QList<SongEntity>& songs, const SongEntity& song) {
  const auto found = std::find_if(songs.begin(), songs.end(), [&song](const SongEntity& s) { return s.id == song.id; });
  return found == songs.end() ? -1 : found - songs.begin();
}

// Shows the loading toast for as long as it lives.
class LoadingToast {
 public:
  explicit LoadingToast(const PlaybackStartHooks& hooks) : hide_(hooks.hideLoadingToast) {
    if (hooks.showLoadingToast) {
      hooks.showLoadingToast();
    }
  }
  ~LoadingToast() {
    if (hide_) {
      hide_();
    }
  }
  LoadingToast(const LoadingToast&) = delete;
  LoadingToast& operator=(const LoadingToast&) = delete;

 private:
  std::function<void()> hide_;
};

QCoro::Task<std::optional<QList<SongEntity>>> loadWholeSource(std::shared_ptr<PlayableSongList> list, bool random,
                                                              PlaybackStartHooks hooks) {
  const LoadingToast toast(hooks);
  auto loading = list->loadAllSongs(random);
  co_return co_await loading;
}

QStringList idsOf(const QList<SongEntity>& songs) {
  QStringList ids;
  ids.reserve(songs.size());
  for (const SongEntity& song : songs) {
    ids << song.id.value_or(QString());
  }
  return ids;
}

}  // namespace

QList<SongEntity> queueWindow(const QList<SongEntity>& songs, const std::optional<SongEntity>& chosen,
                              const QList<SongEntity>& fallback) {
  const PlayerSettings& settings = appSettings().playerSettings();
  const qint64 longAudio = static_cast<qint64>(settings.longAudioMinDuration) * 60;
  QList<SongEntity> kept = songs;
  if (settings.excludeLongAudio && chosen && chosen->duration > 0 && chosen->duration < longAudio) {
    kept.removeIf([longAudio](const SongEntity& song) { return song.duration > longAudio; });
    if (kept.isEmpty()) {
      kept = fallback;
    }
  }
  if (kept.size() <= kMaxQueueSongs) {
    return kept;
  }
  const qsizetype chosenAt = chosen ? positionOf(kept, *chosen) : 0;
  if (chosenAt - kWindowHalf < 0) {
    return kept.first(kMaxQueueSongs);
  }
  if (chosenAt + kWindowHalf < kept.size()) {
    return kept.mid(chosenAt - kWindowHalf, kMaxQueueSongs);
  }
  return kept.last(kMaxQueueSongs);
}

QCoro::Task<std::optional<PlayQueue>> buildPlayQueue(std::shared_ptr<PlayableSongList> list, bool loadAll,
                                                     std::optional<int> index, PageInfo pageInfo,
                                                     PlayMode playMode, QString sourceKey,
                                                     PlaybackStartHooks hooks) {
  if (hooks.enforceAudioCacheLimit) {
    auto enforcing = hooks.enforceAudioCacheLimit();
    co_await enforcing;
  }
  const QList<SongEntity> items = list->loadedSongs();
  if (items.isEmpty() && !loadAll) {
    co_return std::nullopt;
  }
  const qsizetype chosenAt = index.value_or(0);
  const std::optional<SongEntity> chosen =
      chosenAt >= 0 && chosenAt < items.size() ? std::optional(items[chosenAt]) : std::nullopt;

  QList<SongEntity> songs = items;
  if (loadAll && playMode != PlayMode::shuffle) {
    if (items.size() < kMaxQueueSongs) {
      auto loading = loadWholeSource(list, false, hooks);
      const std::optional<QList<SongEntity>> whole = co_await loading;
      if (whole) {
        list->replaceLoadedSongs(*whole);
        songs = *whole;
      }
    }
  } else if (loadAll) {
    auto loading = loadWholeSource(list, true, hooks);
    const std::optional<QList<SongEntity>> whole = co_await loading;
    if (whole) {
      songs = *whole;
      if (chosen && positionOf(songs, *chosen) < 0) {
        songs.prepend(*chosen);
      }
    }
  } else if (playMode == PlayMode::shuffle) {
    std::shuffle(songs.begin(), songs.end(), *QRandomGenerator::global());
  }

  songs = queueWindow(songs, chosen, list->loadedSongs());
  QList<AudioInfo> entries;
  entries.reserve(songs.size());
  for (const SongEntity& song : songs) {
    entries.append(song.toAudioInfo());
  }
  if (!songs.isEmpty()) {
    auto ensuring = ensureLocalSongRows(idsOf(songs));
    co_await ensuring;
  }
  std::optional<int> current = index;
  if (index && chosen) {
    // The source may have changed between the two loads and lost the chosen song: play from
    // the start rather than from a place that does not exist.
    current = static_cast<int>(std::max<qsizetype>(positionOf(songs, *chosen), 0));
  }
  co_return PlayQueue(entries, current, {}, sourceKey, playMode, 0, pageInfo);
}

}  // namespace lirafon
