#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace lirafon {

// Stores the song's lyric offset (ms) in its local_song row, made when the song has none yet
// (an offset the user saved is never dropped). Fails with DatabaseUnavailableError while
// `appDatabase` is absent.
QCoro::Task<void> updateLyricOffset(QString songId, qint64 offset);

}  // namespace lirafon
