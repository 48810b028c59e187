#include "library/library_sync_service.h"

#include <QDateTime>

#include <deque>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/records/album_entity.h"
#include "core/records/artist_entity.h"
#include "core/records/song_entity.h"
#include "core/registry/random_salt.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings/settings_savers.h"
#include "core/text_pair.h"
#include "library/album_store.h"
#include "library/artist_store.h"
#include "library/library_sync_store.h"
#include "library/paced_requests.h"
#include "library/passes_in_flight.h"
#include "library/playlist_repository.h"
#include "servers/music_service.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

const TextPair kSongProgress{QStringLiteral("正在同步歌曲数据 ("), QStringLiteral("Syncing song data (")};
const TextPair kAlbumProgress{QStringLiteral("正在同步专辑数据 ("), QStringLiteral("Syncing album data (")};
const TextPair kArtistProgress{QStringLiteral("正在同步歌手数据 ("), QStringLiteral("Syncing artist data (")};
const TextPair kPlaylistProgress{QStringLiteral("正在同步歌单数据 ("), QStringLiteral("Syncing playlist data (")};

void fireTaskEvent(BackgroundTaskType type, bool active) {
  appEventBus().fire(BackgroundTaskEvent{.type = type, .active = active});
}

void fireProgress(BackgroundTaskType type, const TextPair& text, qint64 number) {
  const QString closing = QString::number(number) + QLatin1Char(')');
  appEventBus().fire(BackgroundTaskEvent{
      .type = type, .active = true, .listed = true, .message = textOf({text.zh + closing, text.en + closing})});
}

// Fires the job's end event on every way out, failures included, except a cancel: a cancelled job
// leaves its task as it was.
class JobEnd {
 public:
  explicit JobEnd(BackgroundTaskType type) : type_(type) {}
  ~JobEnd() {
    if (!cancelled_) {
      fireTaskEvent(type_, false);
    }
  }
  JobEnd(const JobEnd&) = delete;
  JobEnd& operator=(const JobEnd&) = delete;

  // True when the loop stops for a cancel, which then leaves the task as it was.
  bool stopsFor(bool cancel) {
    cancelled_ = cancel;
    return cancel;
  }

 private:
  BackgroundTaskType type_;
  bool cancelled_ = false;
};

QString withId(const char* text, const QString& id) {
  return QString::fromUtf8(text) + id + QLatin1Char(')');
}

// Runs one job; its failure is logged as `failure` + the error, kept in `failures` when given,
// and gives false.
QCoro::Task<bool> jobOutcome(QString failure, QCoro::Task<void> job, std::shared_ptr<QStringList> failures = nullptr) {
  try {
    co_await job;
    co_return true;
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    logError(failure + QStringLiteral("：") + text);
    if (failures) {
      failures->append(text);
    }
    co_return false;
  }
}

TextPair unfinishedSync(const QString& reason) {
  return {QStringLiteral("同步未完成：") + reason, QStringLiteral("The sync did not finish: ") + reason};
}

std::shared_ptr<MusicService> currentService() {
  return ServerManager::instance().currentService();
}

// The count of the current profile's scan status; 0 without a profile, unknown when the server
// reported no scan status.
std::optional<qint64> serverSongCount() {
  const ServerRegistry* registry = ServerManager::instance().registry();
  const std::shared_ptr<ServerProfile> profile = registry ? registry->currentProfile() : nullptr;
  if (!profile) {
    return 0;
  }
  if (!profile->info || !profile->info->scanStatus) {
    return std::nullopt;
  }
  return profile->info->scanStatus->count;
}

void markFetched(std::optional<QDateTime> DataFetchSettings::*field) {
  appSettings().dataFetchSettings().*field = QDateTime::currentDateTime();
  saveDataFetchSettings();
}

// A run whose server did not answer fetched nothing: the time of the last fetch stays.
TextPair notAnswered() {
  logWarning(QStringLiteral("服务器没有应答，数据未同步"));
  return {QStringLiteral("服务器没有应答，数据未同步"), QStringLiteral("The server did not answer: nothing was synced")};
}

void markLibraryFetched() {
  appSettings().librarySettings()->value().lastFetchedTime = QDateTime::currentDateTime();
  saveLibrarySettings();
}

SongQuery songPageQuery(int page, SortOption sort) {
  SongQuery query;
  query.pageSize = kSyncPageSize;
  query.page = page;
  query.sort = {sort};
  return query;
}

AlbumQuery albumPageQuery(int page, int pageSize) {
  AlbumQuery query;
  query.pageSize = pageSize;
  query.page = page;
  query.sort = {SortOption{Sort::recentAdd, true}};
  return query;
}

// The records of a server list as the rows of a sync.
template <typename Record, typename ToRow>
auto rowsOf(const QList<Record>& records, ToRow toRow) {
  QList<std::invoke_result_t<ToRow&, const Record&>> rows;
  rows.reserve(records.size());
  for (const Record& record : records) {
    rows << toRow(record);
  }
  return rows;
}

QList<SongEntity> songEntitiesOf(const QList<Song>& songs, const std::optional<QString>& syncId) {
  return rowsOf(songs, [&syncId](const Song& song) { return SongEntity::fromSong(song, syncId); });
}

// Playlists read and written at once by a playlist run (the HTTP client keeps six connections to
// a server).
constexpr qsizetype kPlaylistsAtOnce = 6;

QCoro::Task<void> nothingToRefresh() {
  co_return;
}

// The song requests of a pass's albums, several asked for at once (sent as the server's window
// allows) and taken in album order.
class AlbumSongRequests {
 public:
  AlbumSongRequests(std::shared_ptr<MusicService> service, std::shared_ptr<PacedRequests> pacer, QList<Album> albums)
      : service_(std::move(service)), pacer_(std::move(pacer)), albums_(std::move(albums)) {
    askMore();
  }

  // Fills the requests asked for up to kAlbumSongRequestsAtOnce.
  void askMore() {
    while (out_.size() < static_cast<size_t>(kAlbumSongRequestsAtOnce) && next_ < albums_.size()) {
      const QString id = albums_.at(next_++).id.value_or(QString());
      out_.push_back(PacedRequests::send(pacer_, [service = service_, id] { return service->getAlbumSongs(id, 0); }));
    }
  }

  // The oldest request out, to be awaited; none when none is out.
  std::optional<QCoro::Task<PageResult<Song>>> takeOldest() {
    if (out_.empty()) {
      return std::nullopt;
    }
    std::optional<QCoro::Task<PageResult<Song>>> oldest(std::move(out_.front()));
    out_.pop_front();
    return oldest;
  }

  // No album more is asked for; those out finish unheard.
  void abandon() {
    out_.clear();
    next_ = albums_.size();
  }

 private:
  std::shared_ptr<MusicService> service_;
  std::shared_ptr<PacedRequests> pacer_;
  QList<Album> albums_;
  qsizetype next_ = 0;
  std::deque<QCoro::Task<PageResult<Song>>> out_;
};

// An album page failed, and the album list was not read to its end: the failure says why, as the
// user is told it.
class AlbumListIncomplete : public std::runtime_error {
 public:
  explicit AlbumListIncomplete(const QString& cause) : std::runtime_error(cause.toStdString()) {}
};

}  // namespace

// The end of a full sync on every way out of syncAll: its id cleared (unless the login reset or
// a later run replaced it) and the loadingData end event (unless a later run now shows it).
class LibrarySyncService::RunScope {
 public:
  RunScope(std::shared_ptr<LibrarySyncService> service, QString syncId)
      : service_(std::move(service)), syncId_(std::move(syncId)) {}
  ~RunScope() { end(); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  void releaseSyncId() {
    if (service_->syncId_ == syncId_) {
      service_->syncId_.reset();
    }
  }

  void end() {
    releaseSyncId();
    if (ended_) {
      return;
    }
    ended_ = true;
    if (!service_->syncId_) {
      fireTaskEvent(BackgroundTaskType::loadingData, false);
    }
  }

 private:
  std::shared_ptr<LibrarySyncService> service_;
  QString syncId_;
  bool ended_ = false;
};

std::shared_ptr<LibrarySyncService> LibrarySyncService::instance() {
  static const std::shared_ptr<LibrarySyncService> service = std::make_shared<LibrarySyncService>();
  return service;
}

QCoro::Task<std::optional<TextPair>> LibrarySyncService::syncAll(bool force) {
  const auto self = shared_from_this();
  if (syncId_ || !isOnline()) {
    logWarning(QStringLiteral("同步数据任务正在进行或当前处于离线模式"));
    co_return syncId_ ? TextPair{QStringLiteral("同步正在进行"), QStringLiteral("A sync is already running")}
                      : TextPair{QStringLiteral("离线时无法同步"), QStringLiteral("The program is offline: nothing can be synced")};
  }
  cancelRequested_ = false;
  const QString id = randomSalt(10);
  syncId_ = id;
  const RunTicket ticket{id, cancelGeneration_};
  fireTaskEvent(BackgroundTaskType::loadingData, true);
  RunScope scope(self, id);
  try {
    auto refreshing = refreshScanStatusAnswered();
    const bool answered = co_await refreshing;
    if (stops(ticket)) {
      co_return std::nullopt;
    }
    const std::shared_ptr<MusicService> service = currentService();
    if (service && service->isDirectMode()) {
      scope.releaseSyncId();
      if (answered) {
        markLibraryFetched();
      }
      scope.end();
      if (!answered) {
        co_return notAnswered();
      }
      logInfo(QStringLiteral("服务器状态同步完成"));
      co_return std::nullopt;
    }
    auto counting = countSongRows();
    const qint64 localCount = co_await counting;
    const std::optional<qint64> serverCount = serverSongCount();
    logInfo(QStringLiteral("服务器歌曲数量：") +
            (serverCount ? QString::number(*serverCount) : QStringLiteral("未知")) +
            QStringLiteral("，本地歌曲数量：") + QString::number(localCount));
    const SyncDecision decision =
        decideSync(force, appSettings().dataFetchSettings().incrementalSync, localCount, serverCount);
    bool complete = true;
    const auto failures = std::make_shared<QStringList>();
    // The library is as fetched as it was: nothing came from a server that did not answer.
    if (!answered && decision != SyncDecision::runJobs) {
      scope.releaseSyncId();
      scope.end();
      co_return notAnswered();
    }
    if (decision == SyncDecision::upToDate) {
      logInfo(QStringLiteral("服务端歌曲数量少于本地歌曲数量，无需同步"));
    } else if (decision == SyncDecision::incrementalOff) {
      logWarning(QStringLiteral("增量同步未开启，无需同步数据"));
    } else {
      auto running = runJobs(ticket, id, localCount, force, failures);
      complete = co_await running;
      auto releasing = releaseIdleMemory();
      co_await releasing;
    }
    // A cancelled or replaced run did not mirror what is current: it is not done.
    if (stops(ticket)) {
      co_return std::nullopt;
    }
    scope.releaseSyncId();
    if (!complete) {
      scope.end();
      logWarning(QStringLiteral("服务器数据同步未完成"));
      co_return failures->isEmpty() ? TextPair{QStringLiteral("同步未完成，详见日志"),
                                               QStringLiteral("The sync did not finish; the log says why")}
                                    : unfinishedSync(failures->first());
    }
    markLibraryFetched();
    scope.end();
    logInfo(QStringLiteral("服务器数据同步完成"));
  } catch (const std::exception& error) {
    logError(QStringLiteral("服务器数据同步失败：") + QString::fromUtf8(error.what()));
    co_return unfinishedSync(QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<bool> LibrarySyncService::runJobs(RunTicket ticket, QString syncId, qint64 localCount, bool force,
                                              std::shared_ptr<QStringList> failures) {
  const auto self = shared_from_this();
  // A first sync fills the song table before it builds the table's indices, whatever way the run
  // ends: writing 100,000 rows into 14 indices one by one costs twice building them once.
  bool indicesDeferred = false;
  // Into an empty library the artist list goes out once the first songs are in: beside the first
  // pages, a server that answers one request at a time would have the lists wait for it.
  const auto artists = std::make_shared<std::optional<QCoro::Task<bool>>>();
  const auto askArtists = [self, artists, ticket, syncId, failures] {
    if (!*artists) {
      artists->emplace(jobOutcome(withId("歌手数据同步失败(id: ", syncId), self->artistJob(ticket, syncId), failures));
    }
  };
  songListFill_.start(localCount == 0, askArtists);
  if (localCount == 0) {
    auto deferring = deferSongIndices();
    indicesDeferred = co_await deferring;
  }
  auto songs = jobOutcome(withId("歌曲数据同步失败(id: ", syncId), songJob(ticket, syncId, localCount, force), failures);
  albumsGathered_.clear();
  auto albums =
      jobOutcome(withId("专辑数据同步失败(id: ", syncId), albumJob(ticket, syncId, localCount == 0), failures);
  if (localCount != 0) {
    askArtists();
  }
  const bool songsListed = co_await songs;
  const bool albumsDone = co_await albums;
  // Into an empty library no songs came: the server has none, or the run failed before them.
  askArtists();
  const bool artistsDone = co_await **artists;
  bool songsDone = songsListed;
  if (songsListed && albumsDone && localCount < 1 && songListingWasEmpty_) {
    auto reading = jobOutcome(withId("歌曲数据同步失败(id: ", syncId), songsByAlbumJob(ticket, syncId), failures);
    songsDone = co_await reading;
  }
  auto playlists = jobOutcome(withId("歌单数据同步失败(id: ", syncId), playlistJob(ticket, syncId), failures);
  const bool playlistsDone = co_await playlists;
  if (indicesDeferred) {
    auto building = buildSongIndices();
    co_await building;
  }
  songListFill_.finished();
  co_return songsDone && albumsDone && artistsDone && playlistsDone;
}

// Some servers read the song listing's empty search as "matches nothing": on an empty library
// whose albums hold songs, an empty first song pass is no empty server, and the songs are read
// album by album instead. The album job already read those of the passes that came once the
// listing had proved empty; this reads the rest.
QCoro::Task<void> LibrarySyncService::songsByAlbumJob(RunTicket ticket, QString syncId) {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  if (!service) {
    co_return;
  }
  auto listing = albumIdsHoldingSongs(syncId);
  const QStringList albumIds = co_await listing;
  if (albumIds.isEmpty()) {
    co_return;
  }
  if (albumsGathered_.isEmpty()) {
    logAlbumFallBack(syncId);
  }
  fireProgress(BackgroundTaskType::loadingSong, kSongProgress, 0);
  JobEnd end(BackgroundTaskType::loadingSong);
  QList<Album> albums;
  for (const QString& id : albumIds) {
    if (!albumsGathered_.contains(id)) {
      Album album;
      album.id = id;
      albums << album;
    }
  }
  auto gathering = gatherAlbumSongs(ticket, service, std::move(albums), syncId);
  const bool cancelled = co_await gathering;
  if (end.stopsFor(cancelled)) {
    co_return;
  }
  markFetched(&DataFetchSettings::lastFetchTimeOfSong);
  logInfo(withId("歌曲数据同步完成(id: ", syncId));
}

QCoro::Task<bool> LibrarySyncService::syncSongs(QString syncId, qint64 localCount, bool force) {
  return jobOutcome(withId("歌曲数据同步失败(id: ", syncId), songJob(ticketFor(syncId), syncId, localCount, force));
}

QCoro::Task<bool> LibrarySyncService::syncAlbums(QString syncId) {
  return jobOutcome(withId("专辑数据同步失败(id: ", syncId), albumJob(ticketFor(syncId), syncId, false));
}

QCoro::Task<bool> LibrarySyncService::syncArtists(QString syncId) {
  return jobOutcome(withId("歌手数据同步失败(id: ", syncId), artistJob(ticketFor(syncId), syncId));
}

QCoro::Task<bool> LibrarySyncService::syncPlaylists(QString runId) {
  return jobOutcome(withId("歌单数据同步失败(id: ", runId), playlistJob(ticketFor(runId), runId));
}

QCoro::Task<void> LibrarySyncService::songJob(RunTicket ticket, QString syncId, qint64 localCount, bool force) {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  if (!service || !service->supportsSongListing()) {
    logWarning(QStringLiteral("服务器不支持直接获取歌曲数据"));
    co_return;
  }
  logInfo(withId("同步歌曲数据中(id: ", syncId));
  fireProgress(BackgroundTaskType::loadingSong, kSongProgress, 0);
  JobEnd end(BackgroundTaskType::loadingSong);
  int page = firstSongPage(force, localCount);
  songListingWasEmpty_ = false;
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  PassesInFlight<Song> passes([self](int firstPage) { return self->fetchSongPages(firstPage); }, page);
  while (auto oldest = passes.takeOldest()) {
    SyncPass<Song> pass = co_await *oldest;
    if (end.stopsFor(stops(ticket))) {
      co_return;
    }
    if (pass.items.isEmpty()) {
      songListingWasEmpty_ = page == 1;
      break;
    }
    // The next passes are asked for while this one is written.
    passes.arrived(pass);
    // Marked with the run, so that a forced run can tell the songs it did not read again.
    auto writing = saveSongsWithFolders(songEntitiesOf(pass.items, syncId));
    pass.items.clear();
    co_await writing;
    songListFill_.batchWritten();
    fireProgress(BackgroundTaskType::loadingSong, kSongProgress, passProgress(page));
    page += 2;
    if (!pass.morePages) {
      break;
    }
  }
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  markFetched(&DataFetchSettings::lastFetchTimeOfSong);
  // A forced run removes what the server no longer has only now that it has read the whole
  // list: a failure on any page before leaves every song of the library in place.
  if (force && mayDeleteStaleRows(syncId)) {
    auto deletingSongs = deleteStaleSongs(syncId);
    co_await deletingSongs;
    auto deletingFolders = deleteEmptyFolders();
    co_await deletingFolders;
  }
  logInfo(withId("歌曲数据同步完成(id: ", syncId));
}

QCoro::Task<void> LibrarySyncService::albumJob(RunTicket ticket, QString syncId, bool firstSync) {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  // Without a server nothing can be read again, so nothing may be deleted as stale.
  if (!service) {
    co_return;
  }
  const bool gatherSongs = !service->supportsSongListing();
  logInfo(withId("同步专辑数据中(id: ", syncId));
  fireProgress(BackgroundTaskType::loadingAlbum, kAlbumProgress, 0);
  JobEnd end(BackgroundTaskType::loadingAlbum);
  int page = 1;
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  // One pass ahead: the album list is short beside the song listing, whose requests run at the
  // same time, and while the songs of a pass's albums are gathered those hold the connections.
  // Gathering them, a pass is one page, and the next is asked for only once this page's first
  // songs are on their way to the lists: asked at once, a large page (most of a second to a slow
  // server) would go out before them, and the lists of a first sync would wait for it. For the
  // same reason a first sync begins with a short lead page.
  const int pagesPerPass = gatherSongs ? 1 : 2;
  const bool lead = gatherSongs && firstSync;
  // Among the albums it lists, a page of the list is a few hundred albums' work.
  const RequestTiming timing = gatherSongs ? RequestTiming::apart : RequestTiming::measured;
  using Passes = PassesInFlight<Album>;
  const auto passes = std::make_shared<Passes>(
      [self, pagesPerPass, timing](int firstPage) {
        return self->fetchAlbumPages(firstPage, pagesPerPass, kSyncPageSize, timing);
      },
      page, 1,
      pagesPerPass, lead ? Passes::FirstPass::askedOnArrival : Passes::FirstPass::askedNow);
  QSet<QString> leadAlbums;
  if (lead) {
    auto leading = gatherLeadAlbums(ticket, service, syncId, passes);
    const std::optional<QSet<QString>> gathered = co_await leading;
    if (end.stopsFor(!gathered)) {
      co_return;
    }
    leadAlbums = *gathered;
  }
  while (auto oldest = passes->takeOldest()) {
    SyncPass<Album> pass = co_await *oldest;
    if (end.stopsFor(stops(ticket))) {
      co_return;
    }
    if (pass.failure) {
      throw AlbumListIncomplete(*pass.failure);
    }
    if (pass.items.isEmpty()) {
      break;
    }
    const SyncPass<Album> heading{.morePages = pass.morePages, .total = pass.total};
    const auto askNext = [passes, heading] { passes->arrived(heading); };
    if (!gatherSongs) {
      askNext();
    }
    pass.items.removeIf([&leadAlbums](const Album& album) { return album.id && leadAlbums.contains(*album.id); });
    auto saving =
        saveAlbums(rowsOf(pass.items, [&syncId](const Album& album) { return AlbumEntity::fromAlbum(album, syncId); }));
    co_await saving;
    // The songs of the first sync's albums come while the album list is still read, so that the
    // lists fill early on the fall-back too.
    std::optional<QList<Album>> gathered;
    if (gatherSongs) {
      gathered = std::move(pass.items);
    } else if (firstSync && songListingWasEmpty_) {
      gathered = albumsForFallBack(pass.items, syncId);
    }
    if (gathered) {
      auto gathering = gatherAlbumSongs(ticket, service, std::move(*gathered), syncId,
                                        gatherSongs ? std::function<void()>(askNext) : std::function<void()>());
      const bool cancelled = co_await gathering;
      if (end.stopsFor(cancelled)) {
        co_return;
      }
    }
    fireProgress(BackgroundTaskType::loadingAlbum, kAlbumProgress, passProgress(page, pagesPerPass));
    page += pagesPerPass;
    if (!pass.morePages) {
      break;
    }
  }
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  markFetched(&DataFetchSettings::lastFetchTimeOfAlbum);
  if (gatherSongs) {
    markFetched(&DataFetchSettings::lastFetchTimeOfSong);
  }
  if (mayDeleteStaleRows(syncId)) {
    auto deleting = deleteStaleAlbums(syncId);
    co_await deleting;
    // Gathered album by album, the songs of every album are in now, each marked with the run.
    if (gatherSongs) {
      auto deletingSongs = deleteStaleSongs(syncId);
      co_await deletingSongs;
    }
  }
  logInfo(withId("专辑数据同步完成(id: ", syncId));
}

QCoro::Task<std::optional<QSet<QString>>> LibrarySyncService::gatherLeadAlbums(
    RunTicket ticket, std::shared_ptr<MusicService> service, QString syncId, std::shared_ptr<PassesInFlight<Album>> passes) {
  const auto self = shared_from_this();
  auto fetching = fetchAlbumPages(1, 1, kLeadAlbumPageSize, RequestTiming::apart);
  SyncPass<Album> lead = co_await fetching;
  if (stops(ticket)) {
    co_return std::nullopt;
  }
  if (lead.failure) {
    throw AlbumListIncomplete(*lead.failure);
  }
  auto saving =
      saveAlbums(rowsOf(lead.items, [&syncId](const Album& album) { return AlbumEntity::fromAlbum(album, syncId); }));
  co_await saving;
  QSet<QString> ids;
  for (const Album& album : lead.items) {
    if (album.id) {
      ids.insert(*album.id);
    }
  }
  const SyncPass<Album> heading{.morePages = lead.morePages, .total = lead.total};
  auto gathering =
      gatherAlbumSongs(ticket, service, std::move(lead.items), syncId, [passes, heading] { passes->arrived(heading); });
  if (co_await gathering) {
    co_return std::nullopt;
  }
  co_return ids;
}

QList<Album> LibrarySyncService::albumsForFallBack(const QList<Album>& pass, const QString& syncId) {
  QList<Album> holding;
  for (const Album& album : pass) {
    if (album.songCount > 0 && album.id) {
      if (albumsGathered_.isEmpty()) {
        logAlbumFallBack(syncId);
      }
      albumsGathered_.insert(*album.id);
      holding << album;
    }
  }
  return holding;
}

void LibrarySyncService::logAlbumFallBack(const QString& syncId) {
  logWarning(withId("服务器的歌曲列表为空，但专辑含有歌曲，改为按专辑读取歌曲(id: ", syncId));
}

QCoro::Task<bool> LibrarySyncService::gatherAlbumSongs(RunTicket ticket, std::shared_ptr<MusicService> service,
                                                      QList<Album> albums, QString syncId,
                                                      std::function<void()> firstSongsOut) {
  const auto self = shared_from_this();
  AlbumSongRequests requests(service, currentPacer(), std::move(albums));
  // One transaction per album would write the song table's indexes ten thousand times over for
  // a large library: the songs go in batches of about a page, in album order. A batch is written
  // while the albums after it are read.
  QList<SongEntity> batch;
  std::optional<QCoro::Task<void>> writing;
  std::exception_ptr failure;
  bool cancelled = false;
  while (auto oldest = requests.takeOldest()) {
    PageResult<Song> songs;
    try {
      songs = co_await *oldest;
    } catch (...) {
      failure = std::current_exception();
      break;
    }
    cancelled = stops(ticket);
    if (cancelled) {
      break;
    }
    requests.askMore();
    batch << songEntitiesOf(songs.items, syncId);
    if (batch.size() >= kSyncPageSize) {
      if (writing) {
        co_await *writing;
        songListFill_.batchWritten();
      }
      writing.emplace(saveSongsWithFolders(std::exchange(batch, {})));
      if (firstSongsOut) {
        std::exchange(firstSongsOut, {})();
      }
    }
  }
  if (firstSongsOut && !failure && !cancelled) {
    firstSongsOut();
  }
  // Albums still out are left to finish unheard; a batch on its way goes in.
  requests.abandon();
  if (writing) {
    co_await *writing;
    songListFill_.batchWritten();
  }
  if (cancelled) {
    co_return true;
  }
  // What was read before a failure is kept.
  if (!batch.isEmpty() && !stops(ticket)) {
    auto writingRest = saveSongsWithFolders(std::move(batch));
    co_await writingRest;
    songListFill_.batchWritten();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
  co_return false;
}

QCoro::Task<void> LibrarySyncService::artistJob(RunTicket ticket, QString syncId) {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  if (!service) {
    co_return;
  }
  logInfo(withId("同步歌手数据中(id: ", syncId));
  fireProgress(BackgroundTaskType::loadingArtist, kArtistProgress, 0);
  JobEnd end(BackgroundTaskType::loadingArtist);
  // Another kind of request than the sync's pages and albums: it takes a place in the window, but
  // its time is no measure of theirs.
  auto listing = PacedRequests::send(
      currentPacer(), [service] { return service->getArtists({}); }, RequestTiming::apart);
  const QList<Artist> artists = co_await listing;
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  auto saving = saveArtists(
      rowsOf(artists, [&syncId](const Artist& artist) { return ArtistEntity::fromArtist(artist, syncId); }));
  co_await saving;
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  markFetched(&DataFetchSettings::lastFetchTimeOfArtist);
  if (mayDeleteStaleRows(syncId)) {
    auto deleting = deleteStaleArtists(syncId);
    co_await deleting;
  }
  logInfo(withId("歌手数据同步完成(id: ", syncId));
}

QCoro::Task<void> LibrarySyncService::playlistJob(RunTicket ticket, QString runId) {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  if (!service) {
    co_return;
  }
  if (syncId_ && runId.size() == 6) {
    logWarning(QStringLiteral("同步歌单任务正在进行"));
    co_return;
  }
  logInfo(withId("同步歌单数据中(id: ", runId));
  fireProgress(BackgroundTaskType::loadingSongList, kPlaylistProgress, 0);
  JobEnd end(BackgroundTaskType::loadingSongList);
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  auto listing = service->getPlaylists();
  const QList<Playlist> playlists = co_await listing;
  if (end.stopsFor(stops(ticket))) {
    co_return;
  }
  auto clearing = deleteAllPlaylists();
  co_await clearing;
  // Several playlists are read at once, each written in one transaction when its answers are in;
  // a full sync's own songs are not written again.
  PlaylistRefreshOptions options{ticket.fullSyncId, [self, ticket] { return !self->isStopped(ticket); }};
  std::deque<QCoro::Task<void>> refreshing;
  qint64 refreshed = 0;
  bool stopped = false;
  for (const Playlist& playlist : playlists) {
    if (refreshing.size() == kPlaylistsAtOnce) {
      auto oldest = std::move(refreshing.front());
      refreshing.pop_front();
      co_await oldest;
      if (!isStopped(ticket)) {
        fireProgress(BackgroundTaskType::loadingSongList, kPlaylistProgress, ++refreshed);
      }
    }
    stopped = stops(ticket);
    if (stopped) {
      break;
    }
    refreshing.push_back(playlist.id ? refreshPlaylist(*playlist.id, options) : nothingToRefresh());
  }
  // A refresh asks before it writes, so those still out after a cancel write nothing.
  while (!refreshing.empty()) {
    auto oldest = std::move(refreshing.front());
    refreshing.pop_front();
    co_await oldest;
    if (!stopped && !isStopped(ticket)) {
      fireProgress(BackgroundTaskType::loadingSongList, kPlaylistProgress, ++refreshed);
    }
  }
  if (end.stopsFor(stopped || stops(ticket))) {
    co_return;
  }
  markFetched(&DataFetchSettings::lastFetchTimeOfSongList);
  logInfo(withId("歌单数据同步完成(id: ", runId));
}

QCoro::Task<SyncPass<Song>> LibrarySyncService::fetchSongPages(int firstPage) {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  if (!service) {
    co_return SyncPass<Song>{};
  }
  const SortOption sort{appSettings().dataFetchSettings().incrementalSync ? Sort::recentAdd : Sort::title, true};
  const std::shared_ptr<PacedRequests> pacer = currentPacer();
  auto first = PacedRequests::send(
      pacer, [service, query = songPageQuery(firstPage, sort)] { return service->getSongs(query); });
  auto second = PacedRequests::send(
      pacer, [service, query = songPageQuery(firstPage + 1, sort)] { return service->getSongs(query); });
  PageResult<Song> firstAnswer = co_await first;
  PageResult<Song> secondAnswer = co_await second;
  co_return passOf(std::move(firstAnswer), std::move(secondAnswer));
}

QCoro::Task<SyncPass<Album>> LibrarySyncService::fetchAlbumPages(int firstPage, int pages, int pageSize,
                                                                  RequestTiming timing) {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  if (!service) {
    co_return SyncPass<Album>{.failure = QStringLiteral("专辑列表未读完")};
  }
  QString failure;
  try {
    const std::shared_ptr<PacedRequests> pacer = currentPacer();
    auto first = PacedRequests::send(
        pacer, [service, query = albumPageQuery(firstPage, pageSize)] { return service->getAlbums(query); }, timing);
    if (pages == 1) {
      co_return passOf(co_await first);
    }
    auto second = PacedRequests::send(
        pacer, [service, query = albumPageQuery(firstPage + 1, pageSize)] { return service->getAlbums(query); },
        timing);
    PageResult<Album> firstAnswer = co_await first;
    PageResult<Album> secondAnswer = co_await second;
    co_return passOf(std::move(firstAnswer), std::move(secondAnswer));
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  logError(QStringLiteral("获取专辑数据失败：") + failure);
  co_return SyncPass<Album>{.failure = failure};
}

QCoro::Task<void> LibrarySyncService::refreshScanStatus() {
  const auto self = shared_from_this();
  auto refreshing = refreshScanStatusAnswered();
  co_await refreshing;
}

QCoro::Task<bool> LibrarySyncService::refreshScanStatusAnswered() {
  const auto self = shared_from_this();
  const std::shared_ptr<MusicService> service = currentService();
  if (!isOnline() || !service) {
    co_return false;
  }
  fireTaskEvent(BackgroundTaskType::getServerStatus, true);
  bool answered = false;
  try {
    auto asking = service->getServerInfo();
    co_await asking;
    answered = true;
  } catch (const std::exception& error) {
    logError(QStringLiteral("获取扫描状态失败：") + QString::fromUtf8(error.what()));
  }
  fireTaskEvent(BackgroundTaskType::getServerStatus, false);
  co_return answered;
}

QCoro::Task<void> LibrarySyncService::checkServerThenRefreshScanStatus() {
  const auto self = shared_from_this();
  auto checking = ServerConnectionMonitor::instance().checkConnection(true);
  co_await checking;
  auto refreshing = refreshScanStatus();
  co_await refreshing;
}

LibrarySyncService::RunTicket LibrarySyncService::ticketFor(const QString& id) const {
  return RunTicket{syncId_ == id ? std::optional(id) : std::nullopt, cancelGeneration_};
}

bool LibrarySyncService::isStopped(const RunTicket& ticket) const {
  const bool replaced = ticket.fullSyncId && syncId_ != ticket.fullSyncId;
  return cancelRequested_ || ticket.cancelGeneration != cancelGeneration_ || replaced;
}

bool LibrarySyncService::stops(const RunTicket& ticket) const {
  if (!isStopped(ticket)) {
    return false;
  }
  logWarning(QStringLiteral("取消同步任务"));
  return true;
}

std::shared_ptr<PacedRequests> LibrarySyncService::currentPacer() {
  const ServerRegistry* registry = ServerManager::instance().registry();
  const std::shared_ptr<ServerProfile> profile = registry ? registry->currentProfile() : nullptr;
  std::shared_ptr<PacedRequests>& pacer = pacers_[profile ? profile->id() : QString()];
  if (!pacer) {
    pacer = std::make_shared<PacedRequests>(firstRequestWindow_);
  }
  return pacer;
}

int LibrarySyncService::requestWindow() {
  return currentPacer()->size();
}

bool LibrarySyncService::mayDeleteStaleRows(const QString& syncId) const {
  return syncId_ == syncId;
}

}  // namespace lirafon
