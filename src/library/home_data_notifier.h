#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>

#include "core/records/album_entity.h"
#include "core/records/song_entity.h"

namespace lirafon {

// What the home page shows: the daily suggestions, recently added albums, recently and often
// played songs or albums, and random albums, filled by the home loads below. `changed` is
// emitted whenever a load ends. It loads the sections again whenever a library sync ends, and
// the suggestions whenever the song-list page drew a new daily list.
class HomeDataNotifier : public QObject {
  Q_OBJECT

 public:
  explicit HomeDataNotifier(QObject* parent = nullptr);

  // The number of home loads running; a new round starts only at 0.
  int homeBusyCount = 0;
  // The day ("yyyy-MM-dd") of the last load of the suggestions.
  QString todayText;
  QList<SongEntity> suggestions;
  QList<SongEntity> recentlyPlayedSongs;
  QList<SongEntity> oftenPlayedSongs;
  QList<AlbumEntity> recentlyAddedAlbums;
  QList<AlbumEntity> recentlyPlayedAlbums;
  QList<AlbumEntity> oftenPlayedAlbums;
  QList<AlbumEntity> randomAlbums;

  // The clock of the daily list; the local clock when not set.
  std::function<QDateTime()> clock;
  QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }

  // After a logout: every list empty and no load counted as running, then `changed`. The loads
  // still running store nothing when they end.
  void clear();
  // Bumped by `clear`: a load belongs to the round it started in.
  int round() const { return round_; }

 signals:
  void changed();

 private:
  int round_ = 0;
};

// With a current server and no home load running, starts the five loads without waiting for
// them: daily recommendation, recently added, recently played, often played, random albums.
// Each counts as running from its start until it ends, failed or not (a failure is logged).
void loadHomeSections(HomeDataNotifier* notifier);
// The home page's refresh: a new daily list, then loadHomeSections.
void refreshHomeSectionsClosure(HomeDataNotifier* notifier);

QCoro::Task<void> loadDailyRecommendation(QPointer<HomeDataNotifier> notifier);
QCoro::Task<void> loadRecentlyAdded(QPointer<HomeDataNotifier> notifier);
QCoro::Task<void> loadRecentlyPlayed(QPointer<HomeDataNotifier> notifier);
QCoro::Task<void> loadOftenPlayed(QPointer<HomeDataNotifier> notifier);
QCoro::Task<void> loadRandomAlbums(QPointer<HomeDataNotifier> notifier);

}  // namespace lirafon
