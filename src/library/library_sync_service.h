#pragma once

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/records/album.h"
#include "core/records/song.h"
#include "core/text_pair.h"
#include "library/passes_in_flight.h"
#include "library/request_window.h"
#include "library/song_list_fill.h"
#include "library/sync_plan.h"

namespace lirafon {

class MusicService;
class PacedRequests;

// Mirrors the current server's songs, albums, artists and playlists (with the folder rows of
// the song paths) into the library database, announcing every step as a BackgroundTaskEvent on
// `appEventBus`. Everything runs on the event loop; every coroutine keeps the service alive.
//
// A job that fails (a page request, an album's songs, the artist or playlist list) logs the
// failure, fires its end event and returns without its fetch time and without deleting stale
// rows: an interrupted sync never deletes rows it did not read again. A full sync that had a
// failing job does not count as done (no lastFetchedTime, "服务器数据同步未完成"). A run that was
// cancelled, or whose id the login reset or a later run replaced, stops before its next write,
// with no fetch time, no stale-row step and no "服务器数据同步完成": what it would write belongs to
// a library that is no longer current.
class LibrarySyncService : public std::enable_shared_from_this<LibrarySyncService> {
 public:
  static constexpr int pageSize = kSyncPageSize;

  // `firstRequestWindow`: how many requests a server not synced before is given at once at first.
  explicit LibrarySyncService(int firstRequestWindow = RequestWindow::kFirstSize)
      : firstRequestWindow_(firstRequestWindow) {}

  // The process's service, created on first use.
  static std::shared_ptr<LibrarySyncService> instance();

  // The full sync; refused while one runs or offline. Never throws: failures are logged, and
  // every way out clears the sync id and fires the loadingData end event. Gives why the library
  // was not mirrored (a refusal or the first failure), for a user who asked for the run; none
  // when the run mirrored the server, had nothing to do or was cancelled.
  QCoro::Task<std::optional<TextPair>> syncAll(bool force = false);
  // A playlist-only run (also the last step of a full sync); `runId` only names it in the log,
  // and a 6-character id is refused while a full sync runs.
  QCoro::Task<bool> syncPlaylists(QString runId);

  // The three jobs of a full sync.
  QCoro::Task<bool> syncSongs(QString syncId, qint64 localCount, bool force);
  QCoro::Task<bool> syncAlbums(QString syncId);
  QCoro::Task<bool> syncArtists(QString syncId);
  // Each of the four jobs above never throws: false when it failed (logged), true when it ended
  // otherwise (done, refused, cancelled or with nothing to do).

  // Pages `firstPage` and `firstPage` + 1, asked at once (albums: `pages` 1 asks the first
  // alone, of `pageSize` albums, timed as `timing`). A failed song page throws; a failed album
  // page is logged and gives a failed pass. Without a current server: an empty pass (for albums
  // a failed one: the list was not read).
  QCoro::Task<SyncPass<Song>> fetchSongPages(int firstPage);
  QCoro::Task<SyncPass<Album>> fetchAlbumPages(int firstPage, int pages, int pageSize = kSyncPageSize,
                                               RequestTiming timing = RequestTiming::measured);

  // Asks the current server for its status and scan status (stored in its profile) when online.
  QCoro::Task<void> refreshScanStatus();
  // The same; true when the server answered.
  QCoro::Task<bool> refreshScanStatusAnswered();
  // A forced connection check, then refreshScanStatus.
  QCoro::Task<void> checkServerThenRefreshScanStatus();

  // How many of a sync's requests the current server is given at once now; it starts where the
  // last sync to that server left it.
  int requestWindow();

  bool isSyncRunning() const { return syncId_.has_value(); }
  const std::optional<QString>& syncId() const { return syncId_; }
  bool cancelRequested() const { return cancelRequested_; }
  // The logout flow and a new sign-in: every run in flight stops before its next write, even
  // once a later full sync has cleared the flag again.
  void requestCancel() {
    cancelRequested_ = true;
    ++cancelGeneration_;
  }
  // The login reset: a new server may be synced even while an earlier run is still marked.
  void clearSyncId() { syncId_.reset(); }

 private:
  class RunScope;

  // What a run checks before each write: a cancel since it began, or, for a full sync's run,
  // its id replaced (by the login reset or a later run).
  struct RunTicket {
    std::optional<QString> fullSyncId;
    quint64 cancelGeneration = 0;
  };
  // The ticket of a job started with `id`: part of the full sync when that sync holds the id.
  RunTicket ticketFor(const QString& id) const;

  // The jobs' bodies; they throw what fails them.
  QCoro::Task<void> songJob(RunTicket ticket, QString syncId, qint64 localCount, bool force);
  // A first sync's album job reads the songs of the albums too once the song listing proved empty.
  QCoro::Task<void> albumJob(RunTicket ticket, QString syncId, bool firstSync);
  QCoro::Task<void> artistJob(RunTicket ticket, QString syncId);
  QCoro::Task<void> playlistJob(RunTicket ticket, QString runId);
  // The three jobs at once (into an empty library the artists once the first songs are in), then
  // the playlists; false when one of them failed. Into an empty song table the rows go first and
  // the table's indices are built after them.
  // The first failure's text goes to `failures`.
  QCoro::Task<bool> runJobs(RunTicket ticket, QString syncId, qint64 localCount, bool force,
                            std::shared_ptr<QStringList> failures);
  // The song job's fall-back on an empty library: the songs of the albums this run stored.
  QCoro::Task<void> songsByAlbumJob(RunTicket ticket, QString syncId);
  // Asks for the albums' songs, several albums at once, and writes them in album order; a failed
  // album ends it after the songs read before it are written. True when it stopped for a cancel.
  // `firstSongsOut` is called once, as the first batch goes to be written or, for fewer songs
  // than a batch, when the last album has answered.
  QCoro::Task<bool> gatherAlbumSongs(RunTicket ticket, std::shared_ptr<MusicService> service, QList<Album> albums,
                                     QString syncId, std::function<void()> firstSongsOut = {});
  // Reads a short first page of the album list and gathers its albums' songs; once the first of
  // them are on their way, `passes` is told of the page, to ask for the full pages. The albums
  // it gathered; none when the run was cancelled.
  QCoro::Task<std::optional<QSet<QString>>> gatherLeadAlbums(RunTicket ticket, std::shared_ptr<MusicService> service,
                                                             QString syncId,
                                                             std::shared_ptr<PassesInFlight<Album>> passes);
  // The albums of a pass that hold songs, counted as gathered by this run's fall-back.
  QList<Album> albumsForFallBack(const QList<Album>& pass, const QString& syncId);
  static void logAlbumFallBack(const QString& syncId);
  // Whether the run must stop; logs "取消同步任务" when it must.
  bool stops(const RunTicket& ticket) const;
  bool isStopped(const RunTicket& ticket) const;
  // Only while the run still holds its id: once the login reset cleared it, or a later run holds
  // another, this run's id no longer marks what is current, and its stale-row step would delete
  // the rows the later run writes.
  bool mayDeleteStaleRows(const QString& syncId) const;
  // The paced requests of the current server, kept for the next sync to it.
  std::shared_ptr<PacedRequests> currentPacer();

  std::optional<QString> syncId_;
  bool cancelRequested_ = false;
  quint64 cancelGeneration_ = 0;
  // The last song job's first pass was empty.
  bool songListingWasEmpty_ = false;
  // The albums whose songs this run's album job read for the fall-back of an empty listing.
  QSet<QString> albumsGathered_;
  SongListFill songListFill_;
  int firstRequestWindow_;
  // By server profile id.
  std::map<QString, std::shared_ptr<PacedRequests>> pacers_;
};

}  // namespace lirafon
