#include "library/duplicate_page_state.h"

#include <stdexcept>

#include "core/event_bus.h"
#include "library/server_read.h"
#include "library/song_repository.h"
#include "library/songs_deleted_event.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

bool isDeleted(const SongEntity& song, const QSet<QString>& deletedIds) {
  return song.id && deletedIds.contains(*song.id);
}

// Nobody awaits the load the set-up starts, so its failure is logged here.
QCoro::Task<void> loadLoggingFailure(QCoro::Task<void> load) {
  try {
    co_await load;
  } catch (const std::exception& error) {
    logReadError(QStringLiteral("loadGroups"), error);
  }
}

}  // namespace

void DuplicatePageState::close() {
  closed_ = true;
  subscription_.reset();
}

void DuplicatePageState::listenForDeletions(std::function<void(const QSet<QString>&)> dropDeleted) {
  subscription_ = std::make_unique<QObject>();
  appEventBus().subscribe<SongsDeletedEvent>(subscription_.get(),
                                             [dropDeleted = std::move(dropDeleted)](const SongsDeletedEvent& event) {
                                               dropDeleted(QSet<QString>(event.deletedIds.begin(),
                                                                         event.deletedIds.end()));
                                             });
}

void DuplicatePageState::redraw() {
  if (!closed_) {
    emit changed();
  }
}

DuplicateDetectionPageState::DuplicateDetectionPageState(std::optional<QString> artistId, Grouping groupSongs, QObject* parent)
    : DuplicatePageState(parent), artistId_(std::move(artistId)), groupSongs_(std::move(groupSongs)) {}

void DuplicateDetectionPageState::setUp() {
  listenForDeletions([this](const QSet<QString>& deletedIds) { dropDeleted(deletedIds); });
  loadLoggingFailure(loadGroups());
}

QCoro::Task<void> DuplicateDetectionPageState::loadGroups() {
  const QPointer<DuplicateDetectionPageState> self(this);
  if (!artistId_) {
    throw std::invalid_argument("the duplicate songs page has an artist without id");
  }
  const QString artistId = *artistId_;
  const Grouping groupSongs = groupSongs_;
  QList<SongEntity> artistSongs;
  if (const std::shared_ptr<MusicService> service = ServerManager::instance().currentService()) {
    SongsOptions options;
    options.sortTypes = {SortType::ratingDesc};
    options.filters = {ListFilter{FilterType::artist, artistId}};
    auto reading = songs(service, 0, options);
    const PageResult<SongEntity> page = co_await reading;
    artistSongs = page.items;
  }
  auto grouping = groupSongs(artistSongs);
  QList<DuplicateGroup> groups = co_await grouping;
  if (!self) {
    co_return;
  }
  self->groups_ = std::move(groups);
  self->redraw();
}

void DuplicateDetectionPageState::dropDeleted(const QSet<QString>& deletedIds) {
  for (DuplicateGroup& group : groups_) {
    group.songs.removeIf([&](const SongEntity& song) { return isDeleted(song, deletedIds); });
  }
  redraw();
}

DuplicateDetailPageState::DuplicateDetailPageState(std::optional<QStringList> songIds, Load rateReasons,
                                                   QObject* parent)
    : DuplicatePageState(parent), songIds_(std::move(songIds)), rateReasons_(std::move(rateReasons)) {}

void DuplicateDetailPageState::setUp() {
  listenForDeletions([this](const QSet<QString>& deletedIds) { dropDeleted(deletedIds); });
  rateReasons_(QPointer<DuplicateDetailPageState>(this));
}

void DuplicateDetailPageState::dropDeleted(const QSet<QString>& deletedIds) {
  candidates.removeIf([&](const DuplicateCandidate& candidate) { return isDeleted(candidate.song, deletedIds); });
  redraw();
}

}  // namespace lirafon
