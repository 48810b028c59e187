#include "ui/library/song_selection_actions.h"

#include <QPointer>

#include "core/text_pair.h"
#include "servers/server_connection_monitor.h"
#include "ui/common/toasts.h"
#include "ui/library/add_to_playlist_dialog.h"
#include "ui/library/delete_songs_dialog.h"
#include "ui/library/side_panel_access.h"
#include "ui/library/song_actions.h"
#include "ui/library/song_list_controller.h"

namespace lirafon {

namespace {

// The selected songs, or none (with "Please select") when nothing is selected.
std::optional<QList<SongEntity>> selectedOrAsk(const SongListController& controller) {
  QList<SongEntity> songs = controller.selectedSongs();
  if (songs.isEmpty()) {
    showInfoToast(tr2("请选择", "Please select"));
    return std::nullopt;
  }
  return songs;
}

QStringList idsOf(const QList<SongEntity>& songs) {
  QStringList ids;
  for (const SongEntity& song : songs) {
    ids << song.id.value_or(QString());
  }
  return ids;
}

void leaveSelection(const QPointer<SongListController>& controller) {
  if (controller && controller->selectionMode()) {
    controller->toggleSelectionMode();
  }
}

QCoro::Task<void> loadWholeSource(QPointer<SongListController> controller) {
  const LoadingToastGuard loading;
  PagedListLoader& loader = controller->loader();
  loader.request().page = 1;
  loader.request().pageSize = 0;
  auto task = loader.loadNextPage();
  co_await task;
  if (controller && !controller->isAllSelected()) {
    controller->toggleSelectAll();
  }
}

}  // namespace

QCoro::Task<void> deleteSelection(SongListController* target) {
  QPointer<SongListController> controller(target);
  const std::optional<QList<SongEntity>> songs = selectedOrAsk(*controller);
  if (!songs) {
    co_return;
  }
  auto dialog = openDeleteSongsDialog(*songs);
  co_await dialog;
  leaveSelection(controller);
}

QCoro::Task<void> addSelectionToPlaylist(SongListController* target) {
  QPointer<SongListController> controller(target);
  if (!selectedOrAsk(*controller)) {
    co_return;
  }
  if (controller->isAllSelected() && controller->loader().hasMore()) {
    auto whole = loadWholeSource(controller);
    co_await whole;
    if (!controller) {
      co_return;
    }
  }
  auto dialog = openAddToPlaylistDialog(idsOf(controller->selectedSongs()));
  co_await dialog;
  leaveSelection(controller);
}

QCoro::Task<void> removeSelectionFromFavourites(SongListController* target) {
  QPointer<SongListController> controller(target);
  const std::optional<QList<SongEntity>> selected = selectedOrAsk(*controller);
  if (!selected) {
    co_return;
  }
  QStringList starred;
  for (const SongEntity& song : *selected) {
    if (song.starred) {
      starred << song.id.value_or(QString());
    }
  }
  if (!starred.isEmpty()) {
    if (!isOnline()) {
      refuseOffline();
    } else {
      const QString names = songNamesText(*selected, starred);
      auto asking = confirmInSidePanel(tr2("确定要从收藏中移除 " + names + "吗？",
                                           "Are you sure you want to remove " + names + " from favorites?"));
      const bool confirmed = co_await asking;
      if (confirmed) {
        auto removing = removeFavourites(starred);
        co_await removing;
      }
    }
  }
  leaveSelection(controller);
}

QCoro::Task<void> removeSelectionFromPlaylist(SongListController* target) {
  QPointer<SongListController> controller(target);
  const std::optional<QList<SongEntity>> selected = selectedOrAsk(*controller);
  if (!selected || refuseOffline()) {
    co_return;
  }
  const QStringList ids = idsOf(*selected);
  const QString playlistId = controller->source().id;
  const QString names = songNamesText(*selected, ids);
  auto asking = confirmInSidePanel(
      tr2("确定要从歌单中移除 " + names + "吗？", "Are you sure you want to remove " + names + " from the playlist?"));
  const bool confirmed = co_await asking;
  if (confirmed) {
    auto removing = removeSongsFromPlaylist(playlistId, ids);
    co_await removing;
  }
  leaveSelection(controller);
}

}  // namespace lirafon
