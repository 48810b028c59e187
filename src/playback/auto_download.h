#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace lirafon {

// The automatic download after the first connection of a run: the songs of every source in
// autoDownloadSongTypes ("starred_music": every favourite; "frequently_song": the 20 most played;
// "song_list=<id>": the whole playlist) are queued in autoDownloadAudioQuality, in the list's
// order. Nothing without a current server; only a warning on a mobile connection. Songs already
// downloaded or queued are passed over by the queue. Never throws.
QCoro::Task<void> autoDownloadSongs();

// The playlist id of a playlist source: the text after its last "=", the whole text without one.
QString playlistIdOfSource(const QString& source);

}  // namespace lirafon
