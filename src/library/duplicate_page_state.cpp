/*
 * Holds and refreshes the data behind the two duplicate-song pages. Each set-up subscribes to
 * deletions first and then starts a load, whose failure goes to logLoadFailure. The result is
 * stored in the state, which asks for a drawing through redraw; that stays silent once the page is
 * closed. Loads are coroutines that may finish after the state is gone, so they get it as a
 * QPointer.
 */
#include "library/duplicate_page_state.h"

#include <stdexcept>

#include "core/event_bus.h"
#include "library/artist_songs.h"
#include "library/server_read.h"
#include "library/songs_deleted_event.h"

namespace lirafon {

void DuplicatePageState::close() {
  closed_ = true;
  subscription_.reset();
}

void DuplicatePageState::listenForDeletions(std::function<void(const QSet<QString>&)> dropDeleted) {
  // This object is the handle of the subscription: `close` ends it by destroying the object. The
  // handlers of both pages capture a plain `this`, so the subscription must not outlive the state.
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
  logLoadFailure(QStringLiteral("loadGroups"), loadGroups());
}

QCoro::Task<void> DuplicateDetectionPageState::loadGroups() {
  const QPointer<DuplicateDetectionPageState> self(this);
  if (!artistId_) {
    throw std::invalid_argument("the duplicate songs page has an artist without id");
  }
  // Copied into the coroutine before it first suspends: the state, and `groupSongs_` with it, may
  // be destroyed while the songs are read.
  const Grouping groupSongs = groupSongs_;
  auto reading = everySongOfArtist(*artistId_);
  const QList<SongEntity> artistSongs = co_await reading;
  auto grouping = groupSongs(artistSongs);
  QList<DuplicateGroup> groups = co_await grouping;
  // From here on members are reached through `self` only. A closed state that still exists takes
  // the groups, but redraw emits nothing.
  if (!self) {
    co_return;
  }
  self->groups_ = std::move(groups);
  self->redraw();
}

void DuplicateDetectionPageState::dropDeleted(const QSet<QString>& deletedIds) {
  // With three groups and deletions in the first and the last, this becomes [0, 2]. Songs without
  // id match no deletion.
  QList<int> changedPositions;
  for (int position = 0; position < groups_.size(); ++position) {
    if (groups_[position].songs.removeIf(
            [&](const SongEntity& song) { return song.id && deletedIds.contains(*song.id); }) > 0) {
      changedPositions << position;
    }
  }
  if (!changedPositions.isEmpty() && isShown()) {
    emit groupsChanged(changedPositions);
  }
}

DuplicateDetailPageState::DuplicateDetailPageState(std::optional<QStringList> songIds, Load rateReasons,
                                                   QObject* parent)
    : DuplicatePageState(parent), songIds_(std::move(songIds)), rateReasons_(std::move(rateReasons)) {}

void DuplicateDetailPageState::setUp() {
  listenForDeletions([this](const QSet<QString>& deletedIds) { dropDeleted(deletedIds); });
  reload();
}

void DuplicateDetailPageState::reload() {
  logLoadFailure(QStringLiteral("rateReasons"), rateReasons_(QPointer<DuplicateDetailPageState>(this)));
}

void DuplicateDetailPageState::showCandidates(QList<DuplicateCandidate> candidates) {
  candidates_ = std::move(candidates);
  redraw();
}

void DuplicateDetailPageState::dropDeleted(const QSet<QString>& deletedIds) {
  candidates_.removeIf([&](const DuplicateCandidate& candidate) { return deletedIds.contains(candidate.id); });
  redraw();
}

}  // namespace lirafon
