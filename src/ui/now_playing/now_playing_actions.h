#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/records/audio_info.h"
#include "core/records/song_entity.h"

namespace lirafon {

// What the now-playing buttons and the song header reach: the library, the server, the song
// menu, the dialogs and the pages. `ofProcess` wires the program's own; tests give fakes.
struct NowPlayingActions {
  std::function<std::optional<AudioInfo>()> currentPlayingSong;
  // Marks (true) or unmarks the songs on the server; refuses offline with its own toast.
  std::function<QCoro::Task<bool>(bool add, QStringList ids)> setFavourite;
  std::function<void(const QString& songId)> openSongDetails;
  // Closes the now-playing view once the artist page opens: the lookup may find no artist, and
  // the user then stays where the failure is told.
  std::function<void(const QString& songId)> openArtistPage;
  std::function<void(const AudioInfo& song)> openAlbumSongs;
  std::function<void()> hideNowPlaying;
  // The song with its local state from the database.
  std::function<QCoro::Task<std::optional<SongEntity>>(QString id)> findStoredSong;
  // The song through the current server (none without one).
  std::function<QCoro::Task<std::optional<SongEntity>>(QString id)> loadServerSong;
  // The song menu, not removable, in the side panel.
  std::function<QCoro::Task<void>(SongEntity song)> openSongMenu;
  std::function<void(const QString& songId)> openAddToPlaylist;
  std::function<QCoro::Task<void>(QString songId)> showDownloadDialog;
  std::function<QCoro::Task<void>(QString songId)> confirmDeleteFile;

  static NowPlayingActions ofProcess();
};

// Whether the queue entry's audio is on this machine (downloaded or cached).
bool hasLocalAudio(const AudioInfo& item);

// The heart: marks or unmarks the song; nothing without an id.
QCoro::Task<void> setFavouriteForId(NowPlayingActions actions, std::optional<QString> id, bool value);
// The song details of the playing song, and the now-playing view closes; nothing without one.
void openSongInfoOfCurrentSong(const NowPlayingActions& actions);
// The artist page of the playing song; the view closes when the page opens.
void openArtistOfCurrentSong(const NowPlayingActions& actions);
// The album's songs of the playing song; the now-playing view closes.
void openAlbumOfCurrentSong(const NowPlayingActions& actions);
// The song header's menu: the song from the database; nothing when it is not there.
QCoro::Task<void> openMenuOfStoredSong(NowPlayingActions actions, std::optional<QString> id);
// The overlay's More: the song from the server; nothing when none comes back.
QCoro::Task<void> openMenuOfServerSong(NowPlayingActions actions, std::optional<QString> id);
// The overlay's download or delete button: the download dialog without a local file, else the
// question whether to delete it.
QCoro::Task<void> downloadOrDeleteFile(NowPlayingActions actions, std::optional<AudioInfo> item);

}  // namespace lirafon
