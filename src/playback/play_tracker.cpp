#include "playback/play_tracker.h"

#include <QFileInfo>

#include "core/event_bus.h"
#include "core/logger.h"
#include "core/song_list_refresh_event.h"
#include "core/text_format.h"
#include "library/song_store.h"
#include "playback/audio_player.h"
#include "playback/cached_audio_path.h"
#include "playback/playback_controller.h"
#include "playback/playback_store.h"
#include "playback/queue_navigation.h"
#include "servers/general_http_client.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

// Songs this short are neither counted nor prepared for.
constexpr qint64 kShortestTrackedSeconds = 3;

QString startText(const QDateTime& time) {
  return formatDate(time, QStringLiteral("yyyy-MM-dd HH:mm:ss.SSS"));
}

// The server's answer is of no interest here; a failure is only worth a line in the log.
QCoro::Task<void> scrobbleInBackground(std::shared_ptr<MusicService> service, QString id, qint64 time) {
  try {
    auto scrobbling = service->scrobble(id, true, time);
    co_await scrobbling;
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("上报播放记录失败：") + QString::fromUtf8(error.what()));
  }
}

}  // namespace

PlayTracker::PlayTracker(PlaybackController& controller, Clock& clock, HttpClient* client)
    : controller_(controller), clock_(clock), client_(client) {
  controller_.playerEvents().on<PlayingEvent>(this, [this](const PlayingEvent& event) { onPlaying(event.playing); });
  controller_.playerEvents().on<AudioInfoEvent>(this, [this](const AudioInfoEvent& event) { onItem(event.audioInfo); });
  timer_ = clock_.start(kTick, true, [this] { tick(); });
}

PlayTracker::~PlayTracker() = default;

void PlayTracker::noteStart(const std::optional<QString>& songId, const QString& logPrefix) {
  trackedSongId_ = songId;
  startTime_ = clock_.now();
  quarterCounter_ = 1;
  logDebug(logPrefix + startText(*startTime_));
}

void PlayTracker::onPlaying(bool playing) {
  if (!playing) {
    return;
  }
  const std::optional<AudioInfo> song = controller_.currentPlayingSong();
  const std::optional<QString> id = song ? std::optional(song->id) : std::nullopt;
  if (id != trackedSongId_) {
    noteStart(id, QStringLiteral("开始播放时间p："));
  }
}

void PlayTracker::onItem(const std::optional<AudioInfo>& item) {
  const std::optional<QString> id = item ? std::optional(item->id) : std::nullopt;
  if (id == trackedSongId_) {
    return;
  }
  if (onSongChange) {
    onSongChange();
  }
  const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer();
  // A paused song's start is noted once it plays.
  if (!player || !player->isPlaying()) {
    return;
  }
  noteStart(id, QStringLiteral("开始播放时间a："));
}

void PlayTracker::tick() {
  if (!startTime_ || !trackedSongId_) {
    return;
  }
  const std::shared_ptr<AudioPlayer> player = controller_.currentPlayer();
  const PlaybackPosition position = player ? player->playbackPosition() : PlaybackPosition{};
  const qint64 duration = position.duration.count();
  if (duration / 1'000'000 <= kShortestTrackedSeconds) {
    return;
  }
  const qint64 quarter = duration / 1000 / 4;
  if (position.position.count() / 1000 > quarter * quarterCounter_) {
    ++quarterCounter_;
    if (quarterCounter_ == 2) {
      recordPlay(*trackedSongId_, *startTime_);
    }
    // The player call that the rule once made here is left out: nothing names what it should
    // do, and every candidate would pause or disturb playback.
    const QList<AudioInfo> upcoming = controller_.queue()
                                          ? upcomingSongs(*controller_.queue(), quarterCounter_, currentWalkRules())
                                          : QList<AudioInfo>();
    prepareUpcomingSong(upcoming.isEmpty() ? std::nullopt : std::optional(upcoming.last()));
  }
  startTime_ = startTime_->addSecs(1);
}

QCoro::Task<void> PlayTracker::recordPlay(QString songId, QDateTime startTime) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    co_return;
  }
  try {
    auto finding = findSongById(songId);
    const std::optional<SongEntity> song = co_await finding;
    if (!song) {
      co_return;
    }
    scrobbleInBackground(service, songId, startTime.toMSecsSinceEpoch());
    auto recording = recordSongPlay(songId, startTime);
    co_await recording;
    appEventBus().fire(SongListRefreshEvent{});
  } catch (const std::exception& error) {
    logError(QStringLiteral("记录播放失败：") + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<bool> PlayTracker::prepareUpcomingSong(std::optional<AudioInfo> song) {
  if (!song || songStreamQuality(*song, song->format) == AudioQuality::origin) {
    co_return true;
  }
  const QFileInfo cached(cachedAudioPath(*song));
  if (cached.isFile() && cached.size() > 0) {
    co_return true;
  }
  HttpClient& client = client_ != nullptr ? *client_ : generalHttpClient();
  try {
    HttpRequest request;
    request.url = QUrl(songStreamUrl(*song));
    request.headers = songMediaHeaders(*song);
    request.responseType = ResponseType::plain;
    auto asking = client.head(std::move(request));
    const HttpResponse answer = co_await asking;
    co_return answer.headers.value(QStringLiteral("content-length")).value_or(QStringLiteral("-1")).toLongLong() >= 1;
  } catch (const std::exception& error) {
    logError(QStringLiteral("通知歌曲失败：") + QString::fromUtf8(error.what()));
  }
  co_return true;
}

}  // namespace lirafon
