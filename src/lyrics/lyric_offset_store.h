#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace lirafon {

// Stores the song's lyric offset (ms) in its local_song row; nothing happens when the song has
// no such row. Fails with DatabaseUnavailableError while `appDatabase` is absent.
QCoro::Task<void> updateLyricOffset(QString songId, qint64 offset);

}  // namespace lirafon
