#include "ui/library/song_list_view.h"

#include <QMenu>
#include <QScrollBar>

#include "core/text_pair.h"
#include "core/settings/app_settings.h"
#include "core/settings/personalization_settings.h"
#include "ui/common/folder_tile.h"
#include "ui/library/delete_songs_dialog.h"
#include "ui/library/add_to_playlist_dialog.h"
#include "ui/library/artists/open_artist_page.h"
#include "ui/library/song_actions.h"
#include "ui/library/song_links.h"
#include "ui/library/song_list_model.h"
#include "ui/library/song_list_playback.h"
#include "ui/library/song_tile_delegate.h"

namespace lirafon {

SongListView::SongListView(SongListModel* model, SongListPlayback* playback, QWidget* parent)
    : QListView(parent), model_(model), playback_(playback), delegate_(new SongTileDelegate(model, this)) {
  setModel(model);
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(false);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(SongTileDelegate::kRowHeight / 2);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SongListView::reportShownRows);
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &SongListView::reportShownRows);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { onClicked(index, false); });
  connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) { onClicked(index, true); });
  connect(delegate_, &SongTileDelegate::menuRequested, this, &SongListView::openSongMenu);
}

void SongListView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  reportShownRows();
}

void SongListView::reportShownRows() {
  const int count = model_->rowCount();
  if (count == 0) {
    return;
  }
  const QModelIndex top = indexAt(QPoint(1, 1));
  const QModelIndex bottom = indexAt(QPoint(1, std::max(viewport()->height() - 2, 1)));
  model_->showRows(top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : count - 1);
}

void SongListView::onClicked(const QModelIndex& index, bool doubleClick) {
  if (!index.isValid()) {
    return;
  }
  const bool selecting = model_->controller()->selectionMode();
  const bool wantsDouble = appSettings().personalizationSettings().doubleClickToPlay && !selecting;
  if (doubleClick == wantsDouble) {
    tapRow(index.row());
  }
}

void SongListView::tapRow(int row) {
  SongListController* controller = model_->controller();
  if (controller == nullptr || row < 0 || row >= model_->rowCount()) {
    return;
  }
  setFocus();
  const LibraryItem* held = model_->item(row);
  if (held == nullptr) {
    return;
  }
  const LibraryItem& item = *held;
  if (const auto* folder = std::get_if<FolderEntity>(&item)) {
    if (!controller->selectionMode()) {
      openFolderSongs(*folder);
    } else {
      controller->toggleIndex(row);
    }
    return;
  }
  const SongEntity& song = std::get<SongEntity>(item);
  if (!songTileLook(song, model_->tileState(row)).available) {
    return;
  }
  if (controller->selectionMode()) {
    controller->toggleIndex(row);
    return;
  }
  playSongListFrom(*playback_, controller, row);
}

void SongListView::showRow(int row) {
  scrollTo(model_->index(row), QAbstractItemView::PositionAtCenter);
}

void SongListView::openSongMenu(int row, QPoint globalPosition) {
  const LibraryItem* held = model_->item(row);
  const auto* found = held != nullptr ? std::get_if<SongEntity>(held) : nullptr;
  if (found == nullptr) {
    return;
  }
  const SongEntity song = *found;
  const QString id = song.id.value_or(QString());
  const bool inPlaylist = model_->tileState(row).inPlaylist;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool starred = song.starred.has_value();
  menu->addAction(starred ? tr2("不喜欢了", "Remove from Favorites") : tr2("喜欢", "Add to Favorites"),
                  [id, starred] { setFavourite(!starred, {id}); });
  menu->addAction(tr2("添加到", "Add"), [id] { openAddToPlaylistDialog({id}); });
  if (inPlaylist) {
    menu->addAction(tr2("移除", "Remove"), this, [this, id] { emit removeFromPlaylistChosen(id); });
  }
  const bool downloaded = song.localSong && song.localSong->cachedFilePath.has_value();
  if (downloaded || song.cacheFilePath || currentServerDeletesSongs()) {
    menu->addAction(tr2("删除文件", "Delete File"), [song] { openDeleteSongsDialog({song}); });
  }
  addSongLinks(*menu, song);
  menu->popup(globalPosition);
}

}  // namespace lirafon
