#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/enums.h"
#include "playback/playable_song_list.h"
#include "ui/library/paged_list_loader.h"

class QWidget;

namespace lirafon {

struct SongUpdatedEvent;

// One song list on screen: its source and play mode, its paged loader, whether it loads, and its
// multi-selection. The selection is kept by row identity (a song's id, a folder's id), not by row
// index, so a reload or rows that arrive above never move it onto other songs. It follows the
// songs that change (SongUpdatedEvent), reloads what it holds on SongListRefreshEvent, and any
// navigation ends its selection.
class SongListController : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFirstLoadDelayMs = 200;

  // Without initial rows the first page loads 200 ms after construction; with them nothing loads
  // by itself.
  SongListController(PageInfo source, PlayMode playMode = PlayMode::all,
                     std::optional<QList<LibraryItem>> initialRows = std::nullopt, SongSourcePageLoad load = {},
                     QObject* parent = nullptr);
  ~SongListController() override;

  PagedListLoader& loader() { return *loader_; }
  const PagedListLoader& loader() const { return *loader_; }
  const PageInfo& source() const { return loader_->request().source; }
  PageInfo& editableSource() { return loader_->request().source; }
  PlayMode playMode() const { return playMode_; }
  void setPlayMode(PlayMode mode);
  bool isLoading() const { return isLoading_; }

  bool selectionMode() const { return selectionMode_; }
  // Leaves selection mode (emptying the selection and the selection-bar slot), or enters it
  // with the toolbar put into the slot.
  void toggleSelectionMode(QWidget* toolbar = nullptr);
  void toggleIndex(int row);
  // Every loaded row, or none when every one is selected already.
  void toggleSelectAll();
  bool isAllSelected() const;
  bool isSelected(int row) const;
  // The selected rows that are loaded, in the order they were picked.
  QList<int> selectedIndices() const;
  // The songs among them, in the same order.
  QList<SongEntity> selectedSongs() const;
  int selectedCount() const;

  // The loaded song rows (folders left out).
  QList<SongEntity> loadedSongs() const;
  // Reads page 1 as large as what is loaded and puts it in place of the rows.
  QCoro::Task<void> reloadLoaded();

  // What playback reads of this list and writes back; it follows the controller while it lives.
  std::shared_ptr<PlayableSongList> playableList();

 signals:
  void changed();

 private:
  void onLoadingState(LoadingState state);
  void onSongUpdated(const SongUpdatedEvent& event);
  void rebuildRowIndex() const;
  int rowOfKey(const QString& key) const;

  std::unique_ptr<PagedListLoader> loader_;
  PlayMode playMode_;
  bool isLoading_ = false;
  bool selectionMode_ = false;
  QStringList selectedKeys_;
  QSet<QString> selectedKeySet_;
  mutable QHash<QString, int> rowIndex_;
  mutable bool rowIndexStale_ = true;
};

// The key by which a row stays selected: the song's id, or the folder's id marked as a folder.
QString selectionKeyOf(const LibraryItem& item);

}  // namespace lirafon
