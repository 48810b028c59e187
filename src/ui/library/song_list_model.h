#pragma once

#include <QAbstractListModel>
#include <QPointer>

#include <functional>

#include "ui/library/song_list_controller.h"
#include "ui/library/song_tile_look.h"

namespace lirafon {

class SongListPlayback;

// The rows of a song list for a list view: one entry per loaded row, more fetched from the
// controller's loader when the view reaches the end, and the state each row is drawn in.
class SongListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { songIdRole = Qt::UserRole + 1, isFolderRole };

  SongListModel(SongListController* controller, SongListPlayback* playback, QObject* parent = nullptr);

  SongListController* controller() const { return controller_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  const LibraryItem& item(int row) const;
  // This list is the one the current queue came from.
  bool isPlayingList() const;
  SongTileState tileState(int row) const;
  // How a song's local file is found in offline mode; the program's cache and downloads by default.
  void setLocalFileCheck(std::function<bool(const SongEntity&)> check) { localFileCheck_ = std::move(check); }

 private:
  void onRowsReset();
  void onRowsAppended(int first, int count);
  void onRowChanged(int row);
  void repaintAll();

  QPointer<SongListController> controller_;
  SongListPlayback* playback_;
  std::function<bool(const SongEntity&)> localFileCheck_;
  int shownRows_ = 0;
};

}  // namespace lirafon
