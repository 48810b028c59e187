#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/records/song_entity.h"
#include "core/text_pair.h"

namespace lirafon {

// What the m3u menu actions need of the screens: the file chooser and the toasts. The shell
// gives its own; tests give a fake.
class PlaylistFileUi {
 public:
  virtual ~PlaylistFileUi() = default;

  // The open dialog for one file of the given extensions: its content (read off the event loop
  // with readPlaylistFile), none when cancelled. A file it refuses throws PlaylistFileRefused.
  virtual QCoro::Task<std::optional<QByteArray>> pickFileToOpen(TextPair title, QStringList extensions) = 0;
  // The save dialog proposing `fileName`: the chosen path, none when cancelled.
  virtual QCoro::Task<std::optional<QString>> pickFileToSave(TextPair title, QString fileName,
                                                             QStringList extensions) = 0;
  virtual void showInfoToast(const TextPair& text) = 0;
  virtual void showSuccessToast(const TextPair& text) = 0;
  virtual void showErrorToast(const TextPair& text) = 0;
  virtual void showLoadingToast() = 0;
  virtual void hideLoadingToast() = 0;
};

// The stored songs (song columns only, in the database's order) whose path is `path` or whose
// title is `title` and, when an artist is given, one of whose artists is LIKE it (its own "%"
// and "_" act as wildcards). Fails while `appDatabase` is absent.
QCoro::Task<QList<SongEntity>> findSongsForM3uEntry(std::optional<QString> path, std::optional<QString> artist,
                                                    QString title);

// The "Import Playlist" action: asks for an m3u or m3u8 file, finds its entries among the stored
// songs and adds the first match of each to the playlist `targetPlaylistId` on the current
// server (a new playlist named after the file when none is given), then syncs the playlists. Each
// outcome is a toast; the loading toast shows while it works. Needs the network and a server.
QCoro::Task<void> importM3uPlaylist(std::shared_ptr<PlaylistFileUi> ui, std::optional<QString> targetPlaylistId);

// The "Export Playlist" action: asks where to save "<name>.m3u8" and writes the songs there
// (exportM3u); a success or error toast tells how it went, a cancelled dialog nothing.
QCoro::Task<void> exportPlaylistAction(std::shared_ptr<PlaylistFileUi> ui, QString playlistName,
                                       QList<SongEntity> songs);

}  // namespace lirafon
