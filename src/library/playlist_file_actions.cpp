/*
 * Imports an m3u file into a server playlist and exports a list of songs as such a file. An import
 * goes through importM3uPlaylist, which checks the connection and keeps the loading toast, to
 * importSteps, which picks and parses the file, finds or makes the target playlist, matches the
 * entries and sends the ids. Its single ImportOutcome comes back and showOutcome turns it into one
 * toast. Matching reads the local song table, not the server, so an entry whose song is not stored
 * is logged and left out.
 */
#include "library/playlist_file_actions.h"

#include "core/event_bus.h"
#include "core/logger.h"
#include "core/registry/random_salt.h"
#include "core/song_list_refresh_event.h"
#include "core/text_pair.h"
#include "library/library_database.h"
#include "library/library_sync_service.h"
#include "library/m3u_playlist.h"
#include "library/song_rows.h"
#include "servers/music_service.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

const QStringList kPlaylistFileExtensions{QStringLiteral("m3u"), QStringLiteral("m3u8")};
const TextPair kImportFailed{QStringLiteral("导入失败"), QStringLiteral("Import Failed")};

enum class ToastKind { info, success, error };

// A default outcome already is the general failure, so a path that returns early or throws before
// it has a better answer still ends in an error toast.
struct ImportOutcome {
  ToastKind kind = ToastKind::error;
  TextPair text = kImportFailed;
};

void showOutcome(PlaylistFileUi& ui, const ImportOutcome& outcome) {
  switch (outcome.kind) {
    case ToastKind::info:
      ui.showInfoToast(outcome.text);
      break;
    case ToastKind::success:
      ui.showSuccessToast(outcome.text);
      break;
    case ToastKind::error:
      ui.showErrorToast(outcome.text);
      break;
  }
}

// A path of none binds NULL, which equals no row's path, so only the title (and artist) test
// can match an entry without a path.
QList<SongEntity> songsForEntry(SQLite::Database& connection, const std::optional<QString>& path,
                                const std::optional<QString>& artist, const QString& title) {
  const QVariant pathValue = path ? QVariant(*path) : QVariant();
  if (!artist) {
    return readSongEntities(connection, QStringLiteral("select a.* from song a where (a.path = ? or a.title = ?)"),
                            {pathValue, title});
  }
  // The artist matches only as a whole name between slashes: "Adele" becomes "%/Adele/%", which
  // finds "/Adele/Sia/" but not "/Adele B/". A matching path is enough by itself, whatever the
  // artist and title say.
  return readSongEntities(
      connection, QStringLiteral("select a.* from song a where (a.path = ? or (a.artist like ? and a.title = ?))"),
      {pathValue, QStringLiteral("%/") + *artist + QStringLiteral("/%"), title});
}

// The id of each entry's first match, in file order (a song matched twice is listed twice); all
// entries in one trip to the database.
QCoro::Task<QStringList> matchedSongIds(QList<M3uEntry> entries) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task = database->run([entries](SQLite::Database& c) {
    QList<std::optional<QString>> matches;
    for (const M3uEntry& entry : entries) {
      const QList<SongEntity> found = songsForEntry(c, entry.path, entry.artist, entry.title);
      // An entry without a match still adds an empty place, so that `matches` stays as long as
      // `entries` and the loop below can pair them by index.
      matches << (found.isEmpty() ? std::nullopt : found.first().id);
    }
    return matches;
  });
  const QList<std::optional<QString>> matches = co_await task;
  QStringList ids;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (matches.at(i)) {
      ids << *matches.at(i);
    } else {
      logDebug(QStringLiteral("未找到歌曲：") + entries.at(i).title);
    }
  }
  logDebug(QStringLiteral("共匹配到") + QString::number(ids.size()) + QStringLiteral("首歌曲"));
  co_return ids;
}

// Trimming serves only the test for blankness: a name of spaces gives the default name, while "
// Mix " is returned with its spaces.
QString newPlaylistName(const M3uPlaylist& playlist) {
  if (playlist.name && !playlist.name->trimmed().isEmpty()) {
    return *playlist.name;
  }
  return textOf({QStringLiteral("新建歌单"), QStringLiteral("New Playlist")});
}

// Only a refused file is caught here, because it brings its own text for the toast. Other
// exceptions pass on to importM3uPlaylist, which logs them and keeps the general failure.
QCoro::Task<ImportOutcome> importSteps(std::shared_ptr<PlaylistFileUi> ui, std::shared_ptr<MusicService> service,
                                       std::optional<QString> targetPlaylistId) {
  std::optional<QByteArray> content;
  try {
    auto picking =
        ui->pickFileToOpen({QStringLiteral("导入歌单"), QStringLiteral("Import Playlist")}, kPlaylistFileExtensions);
    content = co_await picking;
  } catch (const PlaylistFileRefused& refused) {
    logError(QStringLiteral("导入歌单失败：") + QString::fromUtf8(refused.what()));
    co_return ImportOutcome{ToastKind::error, refused.text};
  }
  if (!content) {
    co_return ImportOutcome{ToastKind::info, {QStringLiteral("未选择文件"), QStringLiteral("No file selected")}};
  }
  const M3uPlaylist playlist = parseM3u(*content);
  if (playlist.entries.isEmpty()) {
    co_return ImportOutcome{ToastKind::info, {QStringLiteral("未找到歌曲"), QStringLiteral("No song found")}};
  }
  std::optional<QString> target = targetPlaylistId;
  // The playlist is created only once the file has been read and has entries, so a cancelled
  // dialog or an empty file leaves no new playlist on the server.
  if (!target) {
    auto creating = service->createPlaylist(newPlaylistName(playlist));
    target = co_await creating;
  }
  if (!target) {
    co_return ImportOutcome{};
  }
  auto matching = matchedSongIds(playlist.entries);
  const QStringList songIds = co_await matching;
  auto adding = service->updatePlaylist(*target, PlaylistChanges{.addSongIds = songIds});
  const bool accepted = co_await adding;
  // The sync comes before the refusal is looked at: a playlist created above then reaches the
  // stored lists even when the server did not accept its songs.
  auto syncing = LibrarySyncService::instance()->syncPlaylists(randomSalt(6));
  co_await syncing;
  if (!accepted) {
    co_return ImportOutcome{};
  }
  // Fired after the sync has been awaited, so that a list which reloads on this event does so when
  // the sync is over.
  appEventBus().fire(SongListRefreshEvent{});
  co_return ImportOutcome{ToastKind::success, {QStringLiteral("导入成功"), QStringLiteral("Import Success")}};
}

}  // namespace

QCoro::Task<QList<SongEntity>> findSongsForM3uEntry(std::optional<QString> path, std::optional<QString> artist,
                                                    QString title) {
  const std::shared_ptr<LibraryDatabase> database = requireAppDatabase();
  auto task =
      database->run([path, artist, title](SQLite::Database& c) { return songsForEntry(c, path, artist, title); });
  co_return co_await task;
}

QCoro::Task<void> importM3uPlaylist(std::shared_ptr<PlaylistFileUi> ui, std::optional<QString> targetPlaylistId) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  // Checked before the loading toast is shown, so this return has no toast to take down. The
  // service is held from here on, and the playlist is created and filled on that one server even
  // if the current server changes meanwhile.
  if (!isOnline() || !service) {
    ui->showInfoToast({QStringLiteral("当前处于离线模式，无法操作"),
                       QStringLiteral("Currently in offline mode, operation not allowed")});
    co_return;
  }
  ui->showLoadingToast();
  ImportOutcome outcome;
  try {
    auto importing = importSteps(ui, service, targetPlaylistId);
    outcome = co_await importing;
  } catch (const std::exception& error) {
    // The failure ends here instead of reaching the caller, so hideLoadingToast below still runs
    // and `outcome` keeps its default error.
    logError(QStringLiteral("导入歌单失败：") + QString::fromUtf8(error.what()));
  }
  ui->hideLoadingToast();
  showOutcome(*ui, outcome);
}

// The name and the songs are taken by value because the coroutine is suspended while the dialog is
// open; its own copies outlive whatever the caller passed. A playlist "Mix" is proposed as
// "Mix.m3u8".
QCoro::Task<void> exportPlaylistAction(std::shared_ptr<PlaylistFileUi> ui, QString playlistName,
                                       QList<SongEntity> songs) {
  auto picking = ui->pickFileToSave({QStringLiteral("导出歌单"), QStringLiteral("Export Playlist")},
                                    playlistName + QStringLiteral(".m3u8"), kPlaylistFileExtensions);
  const std::optional<QString> path = co_await picking;
  if (!path) {
    co_return;
  }
  if (exportM3u(playlistName, *path, songs)) {
    ui->showSuccessToast({QStringLiteral("导出成功"), QStringLiteral("Export Success")});
  } else {
    ui->showErrorToast({QStringLiteral("导出失败"), QStringLiteral("Export Failed")});
  }
}

}  // namespace lirafon
