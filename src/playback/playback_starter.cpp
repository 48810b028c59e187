/*
 * Turns a request to play into a queue the controller runs. A list goes from playSongList through
 * startQueue, which checks readiness and throttles, to startQueueNow, which swaps the queue and
 * plays; playSongNow takes that route only when there is no queue yet, and otherwise edits the
 * running one. initPlayback restores the saved queue first and only then marks the controller
 * ready, which opens startQueue. Making and preparing the players each run as one shared attempt,
 * guarded by a flag, with a signal carrying the outcome to the callers that wait. Coroutines
 * holding a QPointer to the starter test it after a wait before using members.
 */
#include "playback/playback_starter.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include "core/logger.h"
#include "core/registry/random_salt.h"
#include "core/settings/app_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/transform_settings.h"
#include "library/song_store.h"
#include "playback/audio_player.h"
#include "playback/long_audio_progress.h"
#include "playback/long_audio_tracker.h"
#include "playback/play_order.h"
#include "playback/play_queue_builder.h"
#include "playback/playback_controller.h"
#include "playback/playback_state_saver.h"
#include "playback/playback_store.h"
#include "servers/network_type.h"

namespace lirafon {

namespace {

constexpr int kSingleSongQueueIdLength = 10;

// A saved order that is a permutation of the saved songs, with a current place inside it; a
// damaged setting fails this and is not restored.
bool isRestorable(const PlayQueue& queue, qsizetype songCount) {
  // The count is that of the rows read back, so a song gone from the library fails here: three
  // saved indices with two rows left are not restored.
  if (songCount == 0 || songCount != queue.effectiveIndices.size()) {
    return false;
  }
  // Sorted, a permutation of 0..n-1 has each value at its own index: [2, 0, 1] passes, while [0,
  // 0, 2] fails at i = 1.
  QList<int> sorted = queue.effectiveIndices;
  std::sort(sorted.begin(), sorted.end());
  for (qsizetype i = 0; i < sorted.size(); ++i) {
    if (sorted[i] != i) {
      return false;
    }
  }
  // Only the upper bound is tested; restoreLastQueue has already made sure that the index is set
  // and not negative.
  return *queue.currentIndex < queue.effectiveIndices.size();
}

}  // namespace

PlaybackStarter::PlaybackStarter(PlaybackController& controller, PlaybackStartHooks hooks, Clock& clock)
    : controller_(controller), hooks_(std::move(hooks)), clock_(clock), commandThrottle_(kCommandWindow, clock) {}

PlaybackStarter::~PlaybackStarter() = default;

// The starter is never deleted, so its destructor does not run during static teardown.
PlaybackStarter& PlaybackStarter::instance() {
  static PlaybackStarter* starter = new PlaybackStarter(PlaybackController::instance());
  return *starter;
}

QCoro::Task<void> PlaybackStarter::playSongList(std::shared_ptr<PlayableSongList> list, std::optional<int> index) {
  const QPointer<PlaybackStarter> self(this);
  if (list->loadedSongs().isEmpty()) {
    co_return;
  }
  // Not awaited: the players' library loads while the queue is built.
  preparePlayers();
  const PageInfo pageInfo = list->pageInfo();
  if (!appSettings().transformSettings().allowMobileStream && currentNetworkType() == NetworkType::mobile &&
      pageInfo.type != QLatin1String("local_music")) {
    if (!hooks_.confirmMobileStream) {
      co_return;
    }
    auto asking = hooks_.confirmMobileStream();
    const bool confirmed = co_await asking;
    if (!confirmed || !self) {
      co_return;
    }
  }
  auto building = buildPlayQueue(list, list->hasMorePages(), index, pageInfo, list->playMode(),
                                 pageSourceKey(pageInfo), hooks_);
  const std::optional<PlayQueue> queue = co_await building;
  // No queue or an empty one leaves whatever is playing now untouched.
  if (self && queue && !queue->songs.isEmpty()) {
    startQueue(*queue);
  }
}

QCoro::Task<void> PlaybackStarter::playSongNow(QString songId) {
  const QPointer<PlaybackStarter> self(this);
  auto finding = findSongById(songId);
  const std::optional<SongEntity> row = co_await finding;
  if (!row || !self) {
    co_return;
  }
  const AudioInfo entry = row->toAudioInfo();
  // Without a queue the song becomes a queue of its own and goes through startQueue, so the
  // readiness check and the throttle apply. The path below changes the queue in place and passes
  // neither.
  if (!controller_.queue()) {
    startQueue(PlayQueue({entry}, 0, {}, randomSalt(kSingleSongQueueIdLength), PlayMode::all));
    co_return;
  }
  // An entry already queued is taken out first, so that the insertion moves the song instead of
  // adding it twice.
  const QList<AudioInfo> ordered = controller_.orderedQueueItems();
  for (int position = 0; position < ordered.size(); ++position) {
    if (ordered[position].id == songId) {
      controller_.removeFromQueue(position);
      break;
    }
  }
  // The song needs a local_song row to carry its place in the saved queue.
  ensureLocalSongRows({songId});
  // The current place is read after the removal, since taking out an earlier entry can shift it.
  // At place 4 the song goes in at 5; with no current place it goes in at 1.
  controller_.insertIntoQueue(controller_.currentQueuePosition().value_or(0) + 1, entry);
  controller_.playSongById(songId);
  if (const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer()) {
    auto playing = player->play();
    co_await playing;
  }
}

void PlaybackStarter::startQueue(PlayQueue queue) {
  if (!controller_.playersReady()) {
    if (hooks_.showInfoToast) {
      hooks_.showInfoToast({QStringLiteral("正在连接服务器"), QStringLiteral("Connecting to the server")});
    }
    return;
  }
  commandThrottle_.run([this, queue] { startQueueNow(queue); });
}

// Both the queue id and the song id must match: another song of the same queue counts as a new
// start, and a queue without a current index never matches.
bool PlaybackStarter::isSameQueueAndSong(const PlayQueue& queue) const {
  const std::optional<PlayQueue>& current = controller_.queue();
  if (!current || current->id != queue.id || !queue.currentIndex) {
    return false;
  }
  const std::optional<AudioInfo> playing = current->currentSong();
  const std::optional<AudioInfo> wanted = queue.currentSong();
  return playing && wanted && playing->id == wanted->id;
}

// The controller and the hook are copied before the first wait, and the steps after the fade work
// only on these locals and the queue argument.
QCoro::Task<void> PlaybackStarter::startQueueNow(PlayQueue queue) {
  const std::shared_ptr<PlaybackController> controller = controller_.shared_from_this();
  const std::function<void()> showNowPlaying = hooks_.showNowPlaying;
  auto making = ensurePlayers();
  const bool made = co_await making;
  if (!made) {
    co_return;
  }
  const std::shared_ptr<AudioPlayer> player = controller->currentPlayer();
  // This must come before setQueue: once the controller holds the new queue, the comparison would
  // match and the new song would be toggled instead of started.
  if (isSameQueueAndSong(queue)) {
    logInfo(QStringLiteral("相同的媒体资源，切换播放状态"));
    if (player) {
      auto toggling = player->togglePlayPause();
      co_await toggling;
    }
    co_return;
  }
  // The progress call gets only the controller, so it has to run while that still holds the old
  // song. The fade is awaited before the queue changes for the same reason: it belongs to the old
  // song.
  storeLongAudioProgress(*controller);
  if (player) {
    auto fading = player->fadeVolume(true);
    co_await fading;
  }
  rotateToCurrentSong(queue);
  // A place carried in the queue is dropped, so a newly chosen song starts at its beginning.
  queue.position = 0;
  controller->setQueue(std::move(queue));
  controller->setPlayMode(std::nullopt, false);
  if (player) {
    auto playing = player->play();
    co_await playing;
  }
  if (appSettings().personalizationSettings().autoOpenPlayingPage && showNowPlaying) {
    showNowPlaying();
  }
}

// Runs once: initializing_ stays set after the first call, and a call made meanwhile returns at
// once without waiting for the first to end.
QCoro::Task<void> PlaybackStarter::initPlayback() {
  if (controller_.playersReady() || initializing_) {
    co_return;
  }
  const QPointer<PlaybackStarter> self(this);
  initializing_ = true;
  controller_.republishAudioInfo();
  saver_ = std::make_unique<PlaybackStateSaver>(controller_, clock_);
  auto restoring = restoreLastQueue();
  co_await restoring;
  if (!self) {
    co_return;
  }
  if (controller_.queue()) {
    // The outcome is not tested. After a failure the controller still becomes ready, and the next
    // startQueueNow calls ensurePlayers again.
    auto making = ensurePlayers();
    co_await making;
    if (!self) {
      co_return;
    }
  }
  controller_.setPlayersReady();
  // The tracker is given the saver by reference, so the saver has to be created before it and
  // outlive it; the order of the members in the header sees to the latter.
  tracker_ = std::make_unique<LongAudioTracker>(controller_, *saver_);
  if (hooks_.startPlayerServices) {
    auto starting = hooks_.startPlayerServices();
    co_await starting;
  }
}

QCoro::Task<bool> PlaybackStarter::ensurePlayers() {
  if (!controller_.players().isEmpty()) {
    co_return true;
  }
  if (makingPlayers_) {
    const bool made = co_await qCoro(this, &PlaybackStarter::playersMade);
    co_return made;
  }
  makingPlayers_ = true;
  auto making = makePlayers();
  const bool made = co_await making;
  // Cleared before the signal, so that a receiver that calls in again after a failure starts a new
  // attempt rather than waiting for a signal already sent.
  makingPlayers_ = false;
  emit playersMade(made);
  co_return made;
}

QCoro::Task<bool> PlaybackStarter::preparePlayers() {
  if (playersPrepared_ || !hooks_.preparePlayers) {
    co_return true;
  }
  if (preparingPlayers_) {
    const bool prepared = co_await qCoro(this, &PlaybackStarter::playersPrepared);
    co_return prepared;
  }
  const QPointer<PlaybackStarter> self(this);
  preparingPlayers_ = true;
  auto preparing = hooks_.preparePlayers();
  const bool prepared = co_await preparing;
  if (!self) {
    co_return false;
  }
  preparingPlayers_ = false;
  // Only a success is remembered; a false here lets the next call run the hook again.
  playersPrepared_ = prepared;
  emit playersPrepared(prepared);
  co_return prepared;
}

QCoro::Task<bool> PlaybackStarter::makePlayers() {
  const QPointer<PlaybackStarter> self(this);
  auto preparing = preparePlayers();
  const bool prepared = co_await preparing;
  if (!prepared || !self) {
    co_return false;
  }
  try {
    // Without this hook the result is still true though no player exists, a case covered by the
    // null tests in startQueueNow.
    if (hooks_.createPlayers) {
      hooks_.createPlayers(controller_);
    }
  } catch (const std::exception& error) {
    // Returning false instead of letting the exception out lets ensurePlayers clear makingPlayers_
    // and wake its waiters.
    logError(QStringLiteral("创建播放器失败：") + QString::fromUtf8(error.what()));
    co_return false;
  }
  co_return true;
}

QCoro::Task<void> PlaybackStarter::restoreLastQueue() {
  const std::optional<PlayQueue> saved = appSettings().lastPlaylist();
  if (!saved || saved->effectiveIndices.isEmpty() || !saved->currentIndex || *saved->currentIndex < 0) {
    co_return;
  }
  const std::shared_ptr<PlaybackController> controller = controller_.shared_from_this();
  QList<SongEntity> rows;
  try {
    auto reading = savedQueueSongs();
    rows = co_await reading;
  } catch (const std::exception& error) {
    logError(QStringLiteral("读取上次播放队列失败：") + QString::fromUtf8(error.what()));
    co_return;
  }
  logInfo(QStringLiteral("上次播放队列歌曲数量：") + QString::number(rows.size()));
  if (!isRestorable(*saved, rows.size())) {
    co_return;
  }
  // The saved copy supplies the id, order and position, while the songs are rebuilt from the rows
  // just read. The order's indices point into this list, so the rows keep the sequence they came
  // in.
  PlayQueue queue = *saved;
  queue.songs.clear();
  for (const SongEntity& row : rows) {
    queue.songs.append(row.toAudioInfo());
  }
  controller->setQueue(std::move(queue));
  controller->loadNowPlaying();
  logInfo(QStringLiteral("播放列表恢复完成"));
}

// The follow-up runs even when initPlayback returns at once because it was called before.
QCoro::Task<void> PlaybackStarter::restoreLastQueueOnStart(std::function<QCoro::Task<void>()> followUp) {
  auto initializing = initPlayback();
  co_await initializing;
  if (followUp) {
    auto following = followUp();
    co_await following;
  }
}

}  // namespace lirafon
