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

#include "core/enums.h"
#include "core/records/song_entity.h"

namespace lirafon {

struct SongsDeletedEvent;

// Songs of one artist that share a title once bracketed remarks and spaces are ignored; the
// first song stands for the group (title, album cover).
struct DuplicateGroup {
  QString title;
  QList<SongEntity> songs;
};

// One song of a group with the reasons that speak for keeping it.
struct DuplicateCandidate {
  SongEntity song;
  QList<RateReason> reasons;
};

// The data of the duplicate-song pages. Each state is set up once, before its page is first
// drawn: it listens to SongsDeletedEvent (dropping the deleted songs from what it holds, without
// a new query) and starts its load. `changed` asks the page to redraw; after `close` (the page is
// gone) nothing is redrawn and no event reaches the state.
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
  DuplicateDetectionPageState(std::optional<QString> artistId, Grouping groupSongs, QObject* parent = nullptr);

  void setUp();
  // Every song of the artist through `songs` (rating first; none without a current server),
  // grouped; the groups replace the held ones. Failures reach the caller and change nothing.
  QCoro::Task<void> loadGroups();

  const QList<DuplicateGroup>& groups() const { return groups_; }
  // Kept for the page's view.
  QSet<int> viewMarks;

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

  DuplicateDetailPageState(std::optional<QStringList> songIds, Load rateReasons, QObject* parent = nullptr);

  void setUp();

  const std::optional<QStringList>& songIds() const { return songIds_; }
  QList<DuplicateCandidate> candidates;
  // Kept for the page's view.
  QSet<int> viewMarks;

 private:
  void dropDeleted(const QSet<QString>& deletedIds);

  std::optional<QStringList> songIds_;
  Load rateReasons_;
};

}  // namespace lirafon
