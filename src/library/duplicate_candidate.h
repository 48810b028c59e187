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

// Whether a terminal could act on the path when it is pasted instead of only showing it: it
// holds a C0 or C1 control character or DEL (a line break or carriage return runs what follows,
// ESC "[201~" ends a bracketed paste, ^U erases the line typed so far), or a bidirectional
// override or isolate (U+202A-U+202E, U+2066-U+2069), which shows the text in another order than
// the shell reads it. The server names the path, so any of these may be planted.
bool actsOnTerminal(const QString& path);

// The shell command that deletes the candidate's file: "rm -f -- " and the path in single quotes,
// each quote inside written as '\''. None without a path, or for a path that acts on a terminal.
std::optional<QString> commandTextOf(const DuplicateCandidate& candidate);
// The candidate has a path, but no command is offered for it (see actsOnTerminal).
bool isCommandRefused(const DuplicateCandidate& candidate);

}  // namespace lirafon
