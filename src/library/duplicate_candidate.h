#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/enums.h"
#include "core/records/song_entity.h"

namespace lirafon {

class DuplicateDetailPageState;

// One song of a duplicate group with the reasons that speak for keeping it.
struct DuplicateCandidate {
  QString id;
  QString title;
  QString album;
  // The number of distinct playlists holding the song.
  int playlistCount = 0;
  std::optional<QString> path;
  std::optional<QDateTime> createTime;
  QList<RateReason> reasons;

  // Loads the songs of the page's ids from the library (none without ids), rates them and shows
  // them best first. Failures reach the caller.
  static QCoro::Task<void> rateReasons(QPointer<DuplicateDetailPageState> page);
};

int rateReasonWeight(RateReason reason);
// The sum of its reasons' weights.
int candidateWeight(const DuplicateCandidate& candidate);

// The candidates of the songs, best first (equal weights keep the songs' order). A unique
// highest bit rate, a unique earliest year (0 counts as unknown), the favourite mark, a title
// equal to the album name and playlists (their number by song id in `playlistCounts`) speak for
// a song.
QList<DuplicateCandidate> rateCandidates(const QList<SongEntity>& songs, const QHash<QString, int>& playlistCounts);

// The shell command that deletes the candidate's file: "rm -f -- " and the path in single quotes,
// each quote inside written as '\''. None without a path, or for a path holding a line break or
// a NUL, which the shell or a terminal paste would split into a second command.
std::optional<QString> commandTextOf(const DuplicateCandidate& candidate);

}  // namespace lirafon
