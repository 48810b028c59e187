/*
 * Moves through a play queue and fills the current entry with its database row, cover and lyrics.
 * A move sets the position in queue_ and runs loadNowPlaying, which numbers the load, refreshes
 * and publishes the entry, then fetches cover and lyrics side by side and publishes again. Loads
 * overlap and the queue can change at any wait, so fetched covers and lyrics are applied only
 * after isLatestLoadOf agrees. Player events come back through forwardPlayerEvent to
 * playerEvents_. Loads need a shared_ptr that owns the controller, and currentPlayer gives nothing
 * before setPlayersReady.
 */
#include "playback/playback_controller.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <exception>

#include "core/app_lifecycle_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/transform_settings.h"
#include "core/storage_folders.h"
#include "core/text_format.h"
#include "library/song_store.h"
#include "library/song_updated_event.h"
#include "lyric_text/lrc_parser.h"
#include "lyric_text/lyric_translation_split.h"
#include "playback/audio_player.h"
#include "playback/long_audio_progress.h"
#include "playback/play_order.h"
#include "playback/playback_cache_trim.h"
#include "playback/queue_navigation.h"
#include "playback/song_tags_read_event.h"
#include "servers/server_connection_monitor.h"

namespace lirafon {

namespace {

QString errorText(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

QString titleOrNull(const std::optional<AudioInfo>& entry) {
  return entry ? entry->title : QStringLiteral("null");
}

bool isBlank(const std::optional<QString>& text) {
  return !text || isNullOrBlank(*text);
}

// The entry's lyric split into the lines in the song's language and the translation lines;
// none for a blank lyric.
void splitLyricsOf(AudioInfo& entry) {
  if (isBlank(entry.lyrics)) {
    entry.splitLyrics.reset();
    return;
  }
  const QStringList split = splitLyricTranslation(*entry.lyrics);
  // value() gives an empty string for a missing part, so a split with fewer than two parts needs
  // no extra case. The result is shared and const, so copies of the entry point to the same split.
  entry.splitLyrics = std::make_shared<const SplitLyrics>(SplitLyrics{split.value(0), split.value(1)});
}

// The cover of a song's album as the cache is asked for it.
CoverSource albumCoverOf(const QString& albumId, const QString& coverArtId, const QString& album,
                         const QString& artist) {
  return {CoverType::album, albumId, coverArtId, album, artist};
}

// Decodes on a pool thread, so a large picture does not hold up the caller. The path is taken by
// value because a coroutine's reference parameter could dangle once it waits. A file that cannot
// be decoded gives a null image.
QCoro::Task<QImage> readImage(QString path) {
  auto reading = QtConcurrent::run([path] { return QImage(path); });
  co_return co_await reading;
}

}  // namespace

PlaybackController::PlaybackController(Clock& clock)
    : cacheTrim_(kCacheTrimDelay, [] { trimPlaybackCache(storageFolders().audioCache()); }, clock) {
  appEventBus().subscribe<SongUpdatedEvent>(this, [this](const SongUpdatedEvent& e) { onSongUpdated(e); });
  appEventBus().subscribe<AppLifecycleEvent>(this, [this](const AppLifecycleEvent& e) { onLifecycle(e); });
  // This handler is a coroutine and takes its event by value, so it does not depend on the
  // publisher's reference after its first wait.
  appEventBus().subscribe<SongTagsReadEvent>(this, [this](const SongTagsReadEvent& e) { onSongTagsRead(e); });
}

PlaybackController::~PlaybackController() = default;

PlaybackController& PlaybackController::instance() {
  // Created through make_shared because the loads call shared_from_this, which throws when no
  // shared_ptr owns the object.
  static const std::shared_ptr<PlaybackController> controller = std::make_shared<PlaybackController>();
  return *controller;
}

std::optional<AudioInfo> PlaybackController::currentQueueSong() const {
  return queue_ ? queue_->currentSong() : std::nullopt;
}

std::optional<AudioInfo> PlaybackController::currentPlayingSong() const {
  return playersReady_ ? currentQueueSong() : std::nullopt;
}

std::optional<int> PlaybackController::currentQueuePosition() const {
  return queue_ ? queue_->currentIndex : std::nullopt;
}

std::optional<AudioInfo> PlaybackController::nextQueueSong() const {
  return queue_ ? nextPlayableSong(*queue_, currentWalkRules()) : std::nullopt;
}

QList<AudioInfo> PlaybackController::orderedQueueItems() const {
  return queue_ ? queue_->songsInPlayOrder() : QList<AudioInfo>();
}

void PlaybackController::addPlayer(PlayerType type, std::shared_ptr<AudioPlayer> player) {
  // The type is captured here because the forwarding rule depends on it and is applied per player,
  // not per event.
  player->events().subscribe(this, [this, type](const PlayerEvent& event) { forwardPlayerEvent(type, event); });
  players_.append({type, std::move(player)});
}

std::shared_ptr<AudioPlayer> PlaybackController::currentPlayer(PlayerType type) const {
  if (!playersReady_) {
    return nullptr;
  }
  for (const PlayerEntry& entry : players_) {
    if (entry.first == type) {
      return entry.second;
    }
  }
  return nullptr;
}

QList<OutputDevice> PlaybackController::allPlayableDevices() const {
  QList<OutputDevice> devices;
  for (const PlayerEntry& entry : players_) {
    devices += entry.second->playableDevices();
  }
  return devices;
}

void PlaybackController::republishAudioInfo() {
  // A second subscription would publish each entry twice on playerEvents_, so repeated calls do
  // nothing.
  if (republishing_) {
    return;
  }
  republishing_ = true;
  events_.on<AudioInfoEvent>(this, [this](const AudioInfoEvent& event) { playerEvents_.publish(event); });
}

void PlaybackController::forwardPlayerEvent(PlayerType type, const PlayerEvent& event) {
  // A device event from one player is replaced by the combined list of all players. Passing it on
  // as it came would make the other players' devices disappear for a listener that takes the list
  // as complete.
  if (std::holds_alternative<PlayableDevicesEvent>(event)) {
    playerEvents_.publish(PlayableDevicesEvent{allPlayableDevices()});
    return;
  }
  // Only the local player's state reaches the screens.
  if (type != PlayerType::local) {
    return;
  }
  if (const auto* playing = std::get_if<PlayingEvent>(&event)) {
    logDebug(QStringLiteral("播放状态: ") + (playing->playing ? QStringLiteral("true") : QStringLiteral("false")));
    playerEvents_.publish(event);
  } else if (std::holds_alternative<DurationEvent>(event) || std::holds_alternative<PositionEvent>(event)) {
    playerEvents_.publish(event);
  }
}

// The pointer leads into queue_->songs, so editing or replacing the queue can invalidate it.
// Coroutines must fetch it again after a wait instead of keeping it.
AudioInfo* PlaybackController::currentEntry() {
  if (!queue_ || !queue_->currentSong()) {
    return nullptr;
  }
  return &queue_->songs[*queue_->currentSongIndex()];
}

bool PlaybackController::currentSongHasId(const QString& id) const {
  const std::optional<AudioInfo> current = currentQueueSong();
  return current && current->id == id;
}

void PlaybackController::publishQueue() {
  events_.publish(QueueEvent{orderedQueueItems()});
}

void PlaybackController::publishAudioInfo(const std::optional<AudioInfo>& entry) {
  events_.publish(AudioInfoEvent{entry});
}

// Starts the load without waiting for it. The task runs at once up to its first wait, and dropping
// the returned task does not cancel the rest.
void PlaybackController::startNowPlayingLoad() {
  loadNowPlaying();
}

// Without a current song this publishes an empty entry. When the current song has no row it stops
// early, and nowPlaying_ keeps the entry it had.
QCoro::Task<void> PlaybackController::loadNowPlaying() {
  const std::shared_ptr<PlaybackController> self = shared_from_this();
  const std::optional<AudioInfo> current = currentQueueSong();
  if (current) {
    auto loading = loadCurrentSong(current->id);
    const bool loaded = co_await loading;
    if (!loaded) {
      co_return;
    }
  }
  // Read again instead of reusing `current`: the load wrote its results into the queue's own
  // entry, and another song may have become current meanwhile. In that case the newer song's entry
  // is stored and published.
  nowPlaying_ = currentQueueSong();
  publishAudioInfo(nowPlaying_);
  if (!appSettings().transformSettings().saveWhenStreaming) {
    cacheTrim_.pull();
  }
}

// Start-up installs the sources, so a load without one is a wiring fault, not a song without a
// cover: said once per source.
void PlaybackController::logMissingSource(const QString& name) {
  if (!missingSourcesLogged_.contains(name)) {
    missingSourcesLogged_.insert(name);
    logError(QStringLiteral("The now-playing load ran before start-up installed its source: ") + name);
  }
}

// Both tests are needed. If load 7 is for song A and setQueue then makes B current without
// starting a load, 7 is still the latest number and only the id tells them apart. A true result
// also means that a current song exists.
bool PlaybackController::isLatestLoadOf(quint64 load, const QString& id) const {
  return load == latestLoad_ && currentSongHasId(id);
}

void PlaybackController::forgetCoversBesidesCurrent() {
  if (!queue_) {
    return;
  }
  const std::optional<int> current = queue_->currentSongIndex();
  for (int index = 0; index < queue_->songs.size(); ++index) {
    AudioInfo& song = queue_->songs[index];
    // Without a current position the comparison holds for every index, so all decoded covers are
    // dropped. Paths and palettes stay, as they are small beside the images.
    if (index != current && !song.coverImage.isNull()) {
      song.coverImage = QImage();
    }
  }
}

QCoro::Task<bool> PlaybackController::loadCurrentSong(QString loadedId) {
  const std::shared_ptr<PlaybackController> self = shared_from_this();
  // Loads overlap; only the latest one of the current song applies what it finds, so going from
  // A to B and back to A ends on A's cover even when an earlier load of A answers last.
  const quint64 load = ++latestLoad_;
  // Started before the row is read, so the next song's cover is requested even when the current
  // song turns out to have no row.
  prefetchNextCover();
  try {
    auto finding = findSongById(loadedId);
    const std::optional<SongEntity> row = co_await finding;
    if (!row) {
      logError(QStringLiteral("数据库不存在此歌曲！id：") + loadedId + QStringLiteral("， title：") +
               titleOrNull(currentQueueSong()));
      co_return false;
    }
    // A load that waited while another song became current leaves that song's entry alone.
    if (AudioInfo* entry = isLatestLoadOf(load, loadedId) ? currentEntry() : nullptr) {
      AudioInfo fresh = row->toAudioInfo();
      fresh.lyricOffset = lyricOffsetFor(*row, *entry);
      // The fresh entry takes over the cover of the entry last published, even when that was
      // another song, until applyCover replaces it or clears it. Without this the first
      // publication below would go out without that cover.
      if (nowPlaying_) {
        fresh.coverImage = nowPlaying_->coverImage;
        fresh.coverPalette = nowPlaying_->coverPalette;
        fresh.coverPath = nowPlaying_->coverPath;
      }
      *entry = fresh;
      // Only the current song keeps its decoded cover: a queue of 500 played songs would
      // otherwise hold 500 of them.
      forgetCoversBesidesCurrent();
    }
    // The first publication does not wait for cover or lyrics, so followers of events_ can react
    // at once. An outdated load publishes the song that is current now, not its own.
    publishAudioInfo(currentQueueSong());
    // A row without a cover art id is looked up under the song's id, and one without an album
    // artist under the song's artist.
    auto cover = applyCover(albumCoverOf(row->albumId, row->coverArtId.value_or(loadedId), row->album,
                                         row->albumArtistText().value_or(row->artistText())),
                            load, loadedId);
    auto lyrics = loadNowPlayingLyrics(*row, load, loadedId);
    // Both run at once; each is waited for, so neither is dropped when the other fails.
    std::exception_ptr failure;
    try {
      co_await cover;
    } catch (...) {
      failure = std::current_exception();
    }
    try {
      co_await lyrics;
    } catch (...) {
      // The cover's failure takes precedence: when both tasks fail, that one is logged and the
      // lyric failure is dropped.
      failure = failure ? failure : std::current_exception();
    }
    if (failure) {
      std::rethrow_exception(failure);
    }
  } catch (const std::exception& error) {
    logError(QStringLiteral("获取歌曲信息失败：") + errorText(error));
  }
  // Also reached after a logged failure, so loadNowPlaying still publishes whatever the entry
  // holds by then. Only a missing row gives false.
  co_return true;
}

qint64 PlaybackController::lyricOffsetFor(const SongEntity& row, const AudioInfo& entry) const {
  // A reload of the song on screen (its row changed: a favourite, a rating) keeps the offset
  // the user set on it; a song that becomes current starts with the offset saved for it.
  if (nowPlaying_ && nowPlaying_->id == entry.id) {
    return entry.lyricOffset;
  }
  return row.localSong ? row.localSong->lyricOffset.value_or(0) : 0;
}

void PlaybackController::prefetchNextCover() {
  const std::optional<AudioInfo> next = nextQueueSong();
  if (!next) {
    return;
  }
  // The lambda captures nothing and gets the controller and source as parameters, because
  // parameters are kept in the coroutine's frame. Captures would live in the temporary lambda
  // object, which is gone after this statement while the fetch may still be waiting.
  [](std::shared_ptr<PlaybackController> self, CoverSource source) -> QCoro::Task<void> {
    try {
      auto fetching = self->fetchCover(std::move(source));
      co_await fetching;
    } catch (const std::exception&) {
      // Only fills the cache ahead of time; the song's own load reports its failures.
    }
  }(shared_from_this(), albumCoverOf(next->albumId, next->coverArtId.isEmpty() ? next->id : next->coverArtId,
                                     next->album, next->artist));
}

QCoro::Task<CoverFile> PlaybackController::fetchCover(CoverSource source) {
  if (!sources_.fetchCoverFile) {
    logMissingSource(QStringLiteral("fetchCoverFile"));
    // An empty CoverFile has no path, so applyCover treats a missing source like a song without a
    // cover.
    co_return CoverFile{};
  }
  auto fetching = sources_.fetchCoverFile(std::move(source));
  co_return co_await fetching;
}

QCoro::Task<void> PlaybackController::applyCover(CoverSource source, quint64 load, QString loadedId) {
  const std::shared_ptr<PlaybackController> self = shared_from_this();
  auto fetching = fetchCover(std::move(source));
  const CoverFile cover = co_await fetching;
  // No cover was found, so the one carried over by loadCurrentSong has to be removed; otherwise
  // the previous song's picture would stay on this song.
  if (!cover.filePath) {
    if (AudioInfo* entry = isLatestLoadOf(load, loadedId) ? currentEntry() : nullptr) {
      entry->coverImage = QImage();
      entry->coverPath.reset();
      entry->coverPalette.reset();
    }
    co_return;
  }
  // Checked before decoding to spare an outdated load the work, and once more after it, because
  // decoding and palette extraction both wait and the song can change in between.
  if (!isLatestLoadOf(load, loadedId)) {
    co_return;
  }
  auto reading = readImage(*cover.filePath);
  const QImage image = co_await reading;
  CoverPalette palette;
  if (!sources_.extractPalette) {
    logMissingSource(QStringLiteral("extractPalette"));
  } else {
    auto extracting = sources_.extractPalette(image);
    palette = co_await extracting;
  }
  if (AudioInfo* entry = isLatestLoadOf(load, loadedId) ? currentEntry() : nullptr) {
    entry->coverImage = image;
    entry->coverPath = cover.filePath;
    // Set even when no palette could be extracted and the default one is used. onLifecycle reloads
    // a song whose coverPalette is null, so leaving it unset would cause a reload on each return
    // from hidden.
    entry->coverPalette = std::make_shared<const CoverPalette>(std::move(palette));
  }
}

// Asks for lyrics only when the entry has none and the app is online, and uses the first candidate
// alone. A text that is found is saved to the song's local state first and then put into the queue
// entry.
QCoro::Task<void> PlaybackController::loadNowPlayingLyrics(SongEntity row, quint64 load, QString loadedId) {
  const std::shared_ptr<PlaybackController> self = shared_from_this();
  const AudioInfo* entry = currentEntry();
  if (entry && isBlank(entry->lyrics) && isOnline() && !sources_.fetchSongLyrics) {
    logMissingSource(QStringLiteral("fetchSongLyrics"));
  } else if (entry && isBlank(entry->lyrics) && isOnline()) {
    auto fetching = sources_.fetchSongLyrics(row);
    const SongLyrics found = co_await fetching;
    entry = currentEntry();
    // The order of the tests matters: isLatestLoadOf has to come before entry->lyrics is read,
    // since it rules out a null entry. The lyric is tested for blankness again because
    // replaceLyricsOf may have set one during the fetch, and that choice must not be overwritten.
    if (!found.candidates.isEmpty() && !isNullOrBlank(found.candidates.first().lyric) &&
        isLatestLoadOf(load, loadedId) && isBlank(entry->lyrics)) {
      const QString text = found.candidates.first().lyric;
      auto attaching = attachLocalSongState(row);
      SongEntity withState = co_await attaching;
      withState.localSong->savedLyrics = text;
      auto saving = saveLocalSongState(*withState.localSong);
      co_await saving;
      // The text is already saved for its song at this point; the queue entry takes it only if the
      // song did not change during the two waits.
      if (AudioInfo* current = isLatestLoadOf(load, loadedId) ? currentEntry() : nullptr) {
        current->lyrics = text;
      }
    }
  }
  // Runs whether or not anything was fetched, because a lyric that came with the row has to be
  // split too. No load check is needed: the split is derived from the lyric of whichever entry is
  // current.
  if (AudioInfo* current = currentEntry()) {
    splitLyricsOf(*current);
  }
}

// Changes the entries in memory only; nothing is written to the database here. A song queued twice
// is updated in both places, and without a new offset each entry keeps its own.
void PlaybackController::replaceLyricsOf(const QString& songId, const QString& lyrics,
                                         std::optional<qint64> lyricOffset) {
  if (!queue_) {
    return;
  }
  for (AudioInfo& song : queue_->songs) {
    if (song.id == songId) {
      song.lyrics = lyrics;
      song.lyricOffset = lyricOffset.value_or(song.lyricOffset);
      splitLyricsOf(song);
    }
  }
  // Published directly, without a load, because a load would replace the edited entry with one
  // rebuilt from its database row.
  if (currentSongHasId(songId)) {
    nowPlaying_ = currentQueueSong();
    publishAudioInfo(nowPlaying_);
  }
}

QCoro::Task<bool> PlaybackController::next() {
  logInfo(QStringLiteral("切换到下一首歌曲"));
  // The candidate is a position in play order, not an index into queue_->songs. Without a queue it
  // is empty, which moveTo answers by rewinding and pausing.
  const std::optional<int> candidate = queue_ ? nextPlayableIndex(*queue_, currentWalkRules()) : std::nullopt;
  return moveTo(candidate);
}

QCoro::Task<void> PlaybackController::previous() {
  logInfo(QStringLiteral("切换到上一首歌曲"));
  const std::optional<int> candidate = queue_ ? previousPlayableIndex(*queue_, currentWalkRules()) : std::nullopt;
  auto moving = moveTo(candidate);
  co_await moving;
}

QCoro::Task<void> PlaybackController::moveOnWithoutStart() {
  const std::shared_ptr<PlaybackController> self = shared_from_this();
  const bool repeatsOne = queue_ && queue_->playMode == PlayMode::one;
  const std::optional<int> candidate =
      queue_ && !repeatsOne ? nextPlayableIndex(*queue_, currentWalkRules()) : std::nullopt;
  // A walk that leads back to the current position must not reach moveTo, which would start the
  // song again. In a one-song queue at position 0, a candidate of 0 therefore falls through to the
  // plain rewind below.
  if (candidate && candidate != currentQueuePosition()) {
    auto moving = moveTo(candidate);
    co_await moving;
    co_return;
  }
  if (const std::shared_ptr<AudioPlayer> player = currentPlayer()) {
    auto rewinding = player->seekTo(std::chrono::microseconds(0));
    co_await rewinding;
  }
}

QCoro::Task<bool> PlaybackController::moveTo(std::optional<int> candidate) {
  const std::shared_ptr<PlaybackController> self = shared_from_this();
  const std::shared_ptr<AudioPlayer> player = currentPlayer();
  // Nothing to move to rewinds and pauses; the walk back onto the current song restarts it.
  if (!candidate || candidate == currentQueuePosition()) {
    // With position 2 current, candidate 2 rewinds, plays and returns true, while no candidate
    // rewinds, pauses and returns false. The result is the same when there is no player.
    const bool restart = candidate.has_value();
    if (player) {
      auto rewinding = player->seekTo(std::chrono::microseconds(0));
      co_await rewinding;
      auto continuing = restart ? player->play() : player->pause();
      co_await continuing;
    }
    co_return restart;
  }
  // Done before currentIndex changes, while the controller still names the song being left.
  storeLongAudioProgress(*this);
  if (player) {
    auto fading = player->fadeVolume(true);
    co_await fading;
  }
  if (queue_) {
    queue_->currentIndex = candidate;
  }
  auto loading = loadNowPlaying();
  co_await loading;
  co_return true;
}

void PlaybackController::setPlayMode(std::optional<PlayMode> mode, bool cycle) {
  const std::optional<PlayMode> currentMode = queue_ ? std::optional<PlayMode>(queue_->playMode) : std::nullopt;
  if (mode) {
    if (mode == currentMode) {
      return;
    }
  } else if (cycle) {
    // Each slot holds the successor of the mode with that enum index. With all at 0, shuffle at 1
    // and one at 2, a queue on shuffle reads kCycle[1] and goes to one. The table has to be
    // changed together with the order of PlayMode.
    static constexpr PlayMode kCycle[] = {PlayMode::shuffle, PlayMode::one, PlayMode::all};
    mode = kCycle[enumIndex(currentMode.value_or(PlayMode::all))];
  }
  if (mode) {
    logInfo(QStringLiteral("切换播放模式：") + enumText(*mode));
    if (queue_) {
      queue_->playMode = *mode;
    }
  }
  // Also reached with no mode and `cycle` false; the mode then stays as it is and the order is
  // merely rebuilt.
  if (queue_ && !queue_->songs.isEmpty()) {
    rebuildPlayOrder(*queue_);
  }
  publishQueue();
  startNowPlayingLoad();
}

void PlaybackController::insertIntoQueue(int position, AudioInfo entry) {
  logInfo(QStringLiteral("插入歌曲「") + entry.title + QStringLiteral("」到播放队列: ") + QString::number(position));
  if (!queue_) {
    return;
  }
  insertQueueEntry(*queue_, position, std::move(entry));
  publishQueue();
}

void PlaybackController::removeFromQueue(int position) {
  const QList<AudioInfo> ordered = orderedQueueItems();
  const bool valid = queue_ && position >= 0 && position < queue_->effectiveIndices.size();
  logInfo(QStringLiteral("从播放队列移除歌曲: ") +
          (position >= 0 && position < ordered.size() ? ordered[position].title : QStringLiteral("null")));
  if (!valid) {
    return;
  }
  removeQueueEntry(*queue_, position);
  publishQueue();
  // The removed entry may have been the current one, so the song that is current now is loaded. If
  // none is left, the load publishes an empty entry.
  startNowPlayingLoad();
}

void PlaybackController::playSongById(const QString& id) {
  logInfo(QStringLiteral("播放歌曲：") + id);
  const QList<AudioInfo> ordered = orderedQueueItems();
  // Searches the songs in play order because jumpToIndex expects a play-order position; an index
  // into queue_->songs could name a different song under shuffle.
  for (int position = 0; position < ordered.size(); ++position) {
    if (ordered[position].id == id) {
      jumpToIndex(position);
      return;
    }
  }
  logWarning(QStringLiteral("歌曲不在播放队列中"));
}

// Unlike moveTo, this neither fades nor rewinds. A jump to the position that is already current
// loads and publishes that song again.
void PlaybackController::jumpToIndex(int position) {
  logInfo(QStringLiteral("切换到指定索引：") + QString::number(position));
  if (!queue_ || position < 0 || position >= queue_->songs.size()) {
    return;
  }
  storeLongAudioProgress(*this);
  queue_->currentIndex = position;
  startNowPlayingLoad();
}

void PlaybackController::onSongUpdated(const SongUpdatedEvent& event) {
  if (!event.song || !event.song->id || !queue_) {
    return;
  }
  const QString id = *event.song->id;
  for (AudioInfo& song : queue_->songs) {
    if (song.id == id) {
      // The offset has to survive the rebuild from the row: the reload started below asks
      // lyricOffsetFor, which takes the entry's own offset for the song on screen. Losing it here
      // would discard what the user set.
      const qint64 lyricOffset = song.lyricOffset;
      song = event.song->toAudioInfo();
      song.lyricOffset = lyricOffset;
      if (currentSongHasId(id)) {
        startNowPlayingLoad();
      }
      return;
    }
  }
}

void PlaybackController::onLifecycle(const AppLifecycleEvent& event) {
  // Only a return to a window that was minimised or hidden: a desktop resumes the program on
  // every focus change, and a song without a cover palette would fetch its cover again each time.
  if (event.state != QLatin1String("AppLifecycleState.resumed") || !event.backFromHidden) {
    return;
  }
  const std::optional<AudioInfo> current = currentQueueSong();
  // Having no current song also starts a load, which then publishes an empty entry.
  if (!current || !current->coverPalette) {
    startNowPlayingLoad();
  }
}

QCoro::Task<void> PlaybackController::onSongTagsRead(SongTagsReadEvent event) {
  const std::shared_ptr<PlaybackController> self = shared_from_this();
  try {
    auto finding = findSongById(event.songId);
    const std::optional<SongEntity> row = co_await finding;
    if (!row) {
      co_return;
    }
    auto attaching = attachLocalSongState(*row);
    SongEntity song = co_await attaching;
    // The row's own lyric comes before the saved one. An existing text stops the save only if
    // parseLrc returns a non-empty second part for it; otherwise the tag's lyric is written to
    // savedLyrics and the row's lyric is left alone.
    const std::optional<QString> existing = isBlank(song.lyric) ? song.localSong->savedLyrics : song.lyric;
    if (!isBlank(existing) && !parseLrc(*existing).second.isEmpty()) {
      co_return;
    }
    song.localSong->savedLyrics = event.lyrics;
    auto saving = saveLocalSongState(*song.localSong);
    co_await saving;
    // Tested after the waits, since the user may have moved to another song since the tags were
    // read.
    if (currentSongHasId(event.songId)) {
      startNowPlayingLoad();
    }
  } catch (const std::exception& error) {
    logError(QStringLiteral("保存标签歌词失败：") + errorText(error));
  }
}

std::shared_ptr<AudioPlayer> currentPlayer(PlayerType type) {
  return PlaybackController::instance().currentPlayer(type);
}

BroadcastChannel<PlayerEvent>& playerEvents() {
  return PlaybackController::instance().playerEvents();
}

void skipToNextSong() {
  // The returned task is dropped, so the caller does not wait for the move and does not learn its
  // result.
  PlaybackController::instance().next();
}

void skipToPreviousSong() {
  PlaybackController::instance().previous();
}

LyricModelTexts buildLyricModel(const AudioInfo& entry) {
  // Uses the split that splitLyricsOf stored and does not split anything itself, so a change to
  // `lyrics` shows up here only after that function has run on the entry.
  if (!entry.splitLyrics) {
    return {QString(""), QString("")};
  }
  return {entry.splitLyrics->lyric, entry.splitLyrics->translation};
}

}  // namespace lirafon
