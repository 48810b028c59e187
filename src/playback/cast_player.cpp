#include "playback/cast_player.h"

#include <QPointer>

#include "playback/cached_audio_path.h"
#include "playback/playback_controller.h"

namespace lirafon {

namespace {

using std::chrono::microseconds;

const MpvOptions kLocalCopyOptions = {{"audio-pitch-correction", "no"}, {"mute", "no"}};

}  // namespace

CastPlayer::CastPlayer(PlaybackController& controller, std::unique_ptr<CastFacility> facility,
                       std::function<QString(const AudioInfo&)> streamUrlOf, MpvOptions localCopyOptions, Clock& clock)
    : AudioPlayer(controller, false),
      facility_(std::move(facility)),
      streamUrlOf_(streamUrlOf ? std::move(streamUrlOf) : [](const AudioInfo& song) { return songStreamUrl(song); }),
      localCopyOptions_(kLocalCopyOptions + localCopyOptions),
      clock_(clock),
      nextSong_(kNextSongWindow, clock) {
  controller.events().on<AudioInfoEvent>(this,
                                         [this](const AudioInfoEvent& event) { currentItemChanged(event.audioInfo); });
  connect(facility_.get(), &CastFacility::devicesChanged, this, &CastPlayer::devicesReported);
  connect(facility_.get(), &CastFacility::castStateChanged, this, &CastPlayer::stateReported);
  devices_ = facility_->devices();
  state_ = facility_->castState();
}

CastPlayer::~CastPlayer() = default;

MpvInstance& CastPlayer::ensureLocalCopy() {
  if (!localCopy_) {
    localCopy_ = std::make_unique<MpvInstance>(QStringLiteral("Lirafon(DLNA)"), localCopyOptions_);
    localCopy_->setVolume(0);
    localCopy_->setLoopFile(true);
  }
  return *localCopy_;
}

QCoro::Task<void> CastPlayer::play() {
  const std::optional<AudioInfo> current = controller().currentQueueSong();
  if (!current) {
    co_return;
  }
  const QPointer<CastPlayer> self(this);
  const QString url = streamUrlOf_(*current);
  if (castMediaId_ == current->id) {
    auto playing = facility_->play();
    co_await playing;
    auto pausing = pause();
    co_await pausing;
    auto again = facility_->play();
    co_await again;
  } else {
    castMediaId_ = current->id;
    auto casting = facility_->cast(url);
    co_await casting;
  }
  if (!self) {
    co_return;
  }
  MpvInstance& copy = ensureLocalCopy();
  if (!controller().orderedQueueItems().isEmpty()) {
    copy.stop();
    copy.open({url, {}, *current}, true);
  }
  copy.setPaused(false);
  seekSyncPending_ = true;
}

QCoro::Task<void> CastPlayer::pausePlayback() {
  const QPointer<CastPlayer> self(this);
  auto pausing = facility_->pause();
  co_await pausing;
  if (self && self->localCopy_) {
    self->localCopy_->setPaused(true);
  }
}

QCoro::Task<void> CastPlayer::stop() {
  auto pausing = pause();
  co_await pausing;
}

QCoro::Task<void> CastPlayer::togglePlayPause() {
  if (isPlaying()) {
    auto pausing = pause();
    co_await pausing;
  } else {
    auto playing = play();
    co_await playing;
  }
}

QCoro::Task<void> CastPlayer::seekTo(microseconds position) {
  auto seeking = facility_->setPosition(position);
  co_await seeking;
}

void CastPlayer::devicesReported(const QList<OutputDevice>& devices) {
  devices_ = devices;
  events().publish(PlayableDevicesEvent{devices_});
}

void CastPlayer::stateReported(CastState state) {
  state_ = state;
  events().publish(PlayingEvent{isPlaying()});
  if (!isPlaying()) {
    // Both timers only act while the renderer plays.
    rendererSync_.reset();
    localTick_.reset();
    return;
  }
  if (!rendererSync_) {
    rendererSync_ = clock_.start(kRendererSyncInterval, true, [this] { syncFromRenderer(); });
    localTick_ = clock_.start(kLocalTick, true, [this] { advanceLocally(); });
  }
  syncFromRenderer();
}

QCoro::Task<void> CastPlayer::syncFromRenderer() {
  const QPointer<CastPlayer> self(this);
  auto asking = facility_->position();
  const std::optional<microseconds> reported = co_await asking;
  if (!self) {
    co_return;
  }
  const PlaybackPosition renderer{reported.value_or(microseconds(0)), microseconds(0), currentSongDuration()};
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  if (duration_cast<seconds>(renderer.position) == duration_cast<seconds>(position_.position)) {
    co_return;
  }
  position_ = renderer;
  if (renderer.position > microseconds(0) && seekSyncPending_) {
    seekSyncPending_ = false;
    if (localCopy_) {
      localCopy_->seek(renderer.position);
    }
  }
  events().publish(PositionEvent{position_});
  events().publish(PlayingEvent{isPlaying()});
}

void CastPlayer::advanceLocally() {
  position_.position += kLocalTick;
  events().publish(PositionEvent{position_});
  if (position_.duration.count() != 0 && position_.position >= position_.duration) {
    nextSong_.run([this] { controller().next(); });
  }
}

QCoro::Task<void> CastPlayer::currentItemChanged(std::optional<AudioInfo> item) {
  if (!item || item->id == castMediaId_ || !isPlaying()) {
    co_return;
  }
  const QPointer<CastPlayer> self(this);
  auto playing = play();
  co_await playing;
  if (!self) {
    co_return;
  }
  position_ = position_.withPosition(microseconds(0), item->duration);
  syncFromRenderer();
}

microseconds CastPlayer::currentSongDuration() const {
  const std::optional<AudioInfo> current = controller().currentQueueSong();
  return current ? microseconds(current->duration) : microseconds(0);
}

}  // namespace lirafon
