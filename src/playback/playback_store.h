#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lirafon {

// The rows playback writes, through `appDatabase` (DatabaseUnavailableError while it is absent),
// each call one transaction.

// The saved queue's order: every local_song row loses its last_queue_order, then the row of
// the id at index i gets i. Ids without a local_song row get no order.
QCoro::Task<void> saveQueueOrder(QStringList ids);

// An empty local_song row for every id that has none; existing rows stay as they are.
QCoro::Task<void> ensureLocalSongRows(QStringList ids);

// One more play of the song: its last play time and its play count raised by 1. False when the
// song has no row.
QCoro::Task<bool> recordSongPlay(QString id, QDateTime playTime);

}  // namespace lirafon
