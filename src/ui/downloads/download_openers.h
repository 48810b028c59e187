#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include "core/records/song_entity.h"

namespace lirafon {

// Opens the download dialog (quality and place) for the songs in the window's side panel and
// completes once the panel has closed; the chosen songs are queued for download.
QCoro::Task<void> openDownloadDialog(QList<SongEntity> songs);

// Loads the song from the current server and opens the download dialog for it; "Failed to get
// song info" when it cannot be loaded.
QCoro::Task<void> showDownloadDialogForSong(QString songId);

// Loads the song from the current server and asks, centred, whether to delete its local file;
// "Failed to get song info" when it cannot be loaded.
QCoro::Task<void> confirmDeleteSongFile(QString songId);

}  // namespace lirafon
