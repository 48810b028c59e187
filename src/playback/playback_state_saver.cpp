/*
 * Stores the running queue so that the next launch can resume it. Playing events pass through the
 * debounce to savePlaybackState, which runs one save at a time; each save writes the song order to
 * the database, then the queue to the settings, then the long-audio progress. Quitting skips the
 * debounce and runs a local event loop until the save has ended.
 */
#include "playback/playback_state_saver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings_store.h"
#include "playback/audio_player.h"
#include "playback/long_audio_progress.h"
#include "playback/playback_controller.h"
#include "playback/playback_store.h"

namespace lirafon {

namespace {

QStringList orderedIds(const PlayQueue& queue) {
  QStringList ids;
  // The empty list still goes to saveQueueOrder, which then clears the stored order. 2000 songs
  // keep their order, 2001 do not.
  if (queue.songs.size() > PlaybackStateSaver::kMaxOrderedSongs) {
    return ids;
  }
  ids.reserve(queue.songs.size());
  for (const AudioInfo& song : queue.songs) {
    ids << song.id;
  }
  return ids;
}

QCoro::Task<void> saveStateOf(std::shared_ptr<PlaybackController> controller) {
  const PlayQueue* queue = controller->queue() ? &*controller->queue() : nullptr;
  if (queue == nullptr) {
    co_return;
  }
  try {
    auto ordering = saveQueueOrder(orderedIds(*queue));
    co_await ordering;
  } catch (const std::exception& error) {
    logError(QStringLiteral("保存播放队列顺序失败：") + QString::fromUtf8(error.what()));
    // Stops before the settings are written, so that a new queue is not saved beside an old song
    // order.
    co_return;
  }
  // Read again: the queue may have been replaced while the order was written.
  PlayQueue* current = controller->editableQueue();
  if (current == nullptr) {
    co_return;
  }
  const std::shared_ptr<AudioPlayer> player = controller->currentPlayer();
  // The index and the position go together: a song the player has not opened yet starts at 0,
  // not where the one before it ended.
  const std::optional<std::chrono::microseconds> position =
      !player                      ? std::nullopt
      : player->holdsCurrentSong() ? std::optional(player->playbackPosition().position)
                                   : std::optional(std::chrono::microseconds(0));
  if (position) {
    // Whole milliseconds, cut off: 1234567 µs is stored as 1234. Without a player the queue keeps
    // the position it had.
    current->position = std::chrono::duration_cast<std::chrono::milliseconds>(*position).count();
  }
  appSettings().lastPlaylist() = *current;
  saveSettings(QStringLiteral("last_playlist"), current->toJson());
  // Last, since the queue is not read again after this wait.
  const std::optional<AudioInfo> song = controller->currentPlayingSong();
  if (position && song) {
    auto storing = storeLongAudioProgressOf(*song, *position);
    co_await storing;
  }
}

}  // namespace

PlaybackStateSaver::PlaybackStateSaver(PlaybackController& controller, Clock& clock)
    : controller_(controller), debounce_(kDebounce, [this] { savePlaybackState(); }, clock) {
  controller_.playerEvents().on<PlayingEvent>(this, [this](const PlayingEvent&) { requestSave(); });
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &PlaybackStateSaver::saveBeforeQuit);
}

void PlaybackStateSaver::saveBeforeQuit() {
  debounce_.cancel();
  QEventLoop loop;
  // Connected before the save starts. If the save ends without suspending, saving_ is already
  // false and the loop is not entered; if one was running, idle comes only after the extra round.
  connect(this, &PlaybackStateSaver::idle, &loop, &QEventLoop::quit);
  savePlaybackState();
  if (saving_) {
    loop.exec();
  }
}

QCoro::Task<void> PlaybackStateSaver::savePlaybackState() {
  if (saving_) {
    again_ = true;
    co_return;
  }
  const QPointer<PlaybackStateSaver> self(this);
  saving_ = true;
  do {
    // Reset before the save, not after it, so that a request arriving meanwhile is kept. Several
    // such requests lead to one more round.
    again_ = false;
    auto saving = saveOnce();
    co_await saving;
  } while (self && again_);
  if (self) {
    saving_ = false;
    emit idle();
  }
}

QCoro::Task<void> PlaybackStateSaver::saveOnce() {
  return saveStateOf(controller_.shared_from_this());
}

}  // namespace lirafon
