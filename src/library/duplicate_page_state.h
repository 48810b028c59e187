#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "library/duplicate_candidate.h"
#include "library/duplicate_song_groups.h"

namespace lirafon {

struct SongsDeletedEvent;

// The data of the duplicate-song pages. Each state is set up once, before its page is first
// drawn: it listens to SongsDeletedEvent (dropping the deleted songs from what it holds, without
// a new query) and starts its load. `changed` asks the page to redraw (the detection page's
// deletions ask through `groupsChanged` instead); after `close` (the page is gone) nothing is
// redrawn and no event reaches the state.
class DuplicatePageState : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isShown() const { return !closed_; }
  void close();

 signals:
  void changed();

 protected:
  void listenForDeletions(std::function<void(const QSet<QString>&)> dropDeleted);
  void redraw();

 private:
  std::unique_ptr<QObject> subscription_;
  bool closed_ = false;
};

// The groups of one artist's songs.
class DuplicateDetectionPageState : public DuplicatePageState {
  Q_OBJECT

 public:
  using Grouping = std::function<QCoro::Task<QList<DuplicateGroup>>(QList<SongEntity>)>;

  // `artistId`: the id of the page's artist; a page artist without one fails the load.
  DuplicateDetectionPageState(std::optional<QString> artistId, Grouping groupSongs = groupDuplicateSongs,
                              QObject* parent = nullptr);

  void setUp();
  // Every song of the artist through `songs` (rating first; none without a current server),
  // grouped; the groups replace the held ones. Failures reach the caller and change nothing.
  QCoro::Task<void> loadGroups();

  const QList<DuplicateGroup>& groups() const { return groups_; }
  // The positions of the groups the page has opened; the groups keep their places, as deleted
  // songs leave their groups but no group goes.
  QSet<int> openedPositions;

 signals:
  // Songs of these groups were deleted (positions ascending); the other groups are as they
  // were, so the page redraws only these. Not while the page is closed.
  void groupsChanged(const QList<int>& positions);

 private:
  void dropDeleted(const QSet<QString>& deletedIds);

  std::optional<QString> artistId_;
  Grouping groupSongs_;
  QList<DuplicateGroup> groups_;
};

// The candidates of one group.
class DuplicateDetailPageState : public DuplicatePageState {
  Q_OBJECT

 public:
  using Load = std::function<QCoro::Task<void>(QPointer<DuplicateDetailPageState>)>;

  DuplicateDetailPageState(std::optional<QStringList> songIds, Load rateReasons = DuplicateCandidate::rateReasons,
                           QObject* parent = nullptr);

  void setUp();
  // The load of the set-up again (after an action changed what speaks for a song); a failure is
  // logged.
  void reload();

  const std::optional<QStringList>& songIds() const { return songIds_; }
  const QList<DuplicateCandidate>& candidates() const { return candidates_; }
  // Empties the list without redrawing, as a load begins.
  void clearCandidates() { candidates_.clear(); }
  void showCandidates(QList<DuplicateCandidate> candidates);

  // The candidates whose command the page copied. Kept by id, not by position: candidates leave
  // when deleted and change places when rated again, and a mark must stay with its file.
  QSet<QString> copiedIds;

 private:
  void dropDeleted(const QSet<QString>& deletedIds);

  std::optional<QStringList> songIds_;
  Load rateReasons_;
  QList<DuplicateCandidate> candidates_;
};

}  // namespace lirafon
