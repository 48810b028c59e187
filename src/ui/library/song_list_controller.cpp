#include "ui/library/song_list_controller.h"

#include <QPointer>
#include <QTimer>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/selection_bar_slot.h"
#include "app/routes/route_changed_event.h"
#include "core/event_bus.h"
#include "core/song_list_refresh_event.h"
#include "library/song_updated_event.h"
#include "ui/library/controller_song_list.h"

namespace lirafon {

namespace {

void putIntoSelectionBarSlot(QWidget* toolbar) {
  if (AppNotifiers* notifiers = appNotifiers()) {
    notifiers->get<SelectionBarSlot>().setBar(toolbar);
  }
}

}  // namespace

QString selectionKeyOf(const LibraryItem& item) {
  if (const auto* song = std::get_if<SongEntity>(&item)) {
    return song->id.value_or(QString());
  }
  return QStringLiteral("\x01folder:") + std::get<FolderEntity>(item).id.value_or(QString());
}

SongListController::SongListController(PageInfo source, PlayMode playMode,
                                       std::optional<QList<LibraryItem>> initialRows, SongSourcePageLoad load,
                                       QObject* parent)
    : QObject(parent), loader_(std::make_unique<PagedListLoader>(std::move(source), std::move(load))), playMode_(playMode) {
  connect(loader_.get(), &PagedListLoader::loadingState, this, &SongListController::onLoadingState);
  const auto rowsMoved = [this] {
    rowIndexStale_ = true;
    emit changed();
  };
  connect(loader_.get(), &PagedListLoader::rowsReset, this, rowsMoved);
  connect(loader_.get(), &PagedListLoader::rowsAppended, this, rowsMoved);
  connect(loader_.get(), &PagedListLoader::rowChanged, this, rowsMoved);
  if (initialRows) {
    loader_->setRows(std::move(*initialRows));
  } else {
    QTimer::singleShot(kFirstLoadDelayMs, this, [this] { loader_->loadNextPage(); });
  }
  appEventBus().subscribe<SongUpdatedEvent>(this, [this](const SongUpdatedEvent& event) { onSongUpdated(event); });
  appEventBus().subscribe<RouteChangedEvent>(this, [this](const RouteChangedEvent&) {
    if (selectionMode_) {
      toggleSelectionMode();
    }
  });
  appEventBus().subscribe<SongListRefreshEvent>(this, [this](const SongListRefreshEvent&) { reloadLoaded(); });
}

SongListController::~SongListController() {
  if (selectionMode_) {
    putIntoSelectionBarSlot(nullptr);
  }
}

void SongListController::setPlayMode(PlayMode mode) {
  playMode_ = mode;
  emit changed();
}

void SongListController::onLoadingState(LoadingState state) {
  isLoading_ = state == LoadingState::loading;
  emit changed();
}

void SongListController::onSongUpdated(const SongUpdatedEvent& event) {
  if (!event.song || !event.song->id) {
    return;
  }
  const int row = rowOfKey(*event.song->id);
  if (row < 0) {
    return;
  }
  loader_->replaceRow(row, *event.song);
}

void SongListController::rebuildRowIndex() const {
  if (!rowIndexStale_) {
    return;
  }
  rowIndex_.clear();
  const QList<LibraryItem>& rows = loader_->rows();
  rowIndex_.reserve(rows.size());
  for (int row = static_cast<int>(rows.size()) - 1; row >= 0; --row) {
    rowIndex_.insert(selectionKeyOf(rows.at(row)), row);
  }
  rowIndexStale_ = false;
}

int SongListController::rowOfKey(const QString& key) const {
  rebuildRowIndex();
  return rowIndex_.value(key, -1);
}

void SongListController::toggleSelectionMode(QWidget* toolbar) {
  selectionMode_ = !selectionMode_;
  if (selectionMode_) {
    putIntoSelectionBarSlot(toolbar);
  } else {
    selectedKeys_.clear();
    selectedKeySet_.clear();
    putIntoSelectionBarSlot(nullptr);
  }
  emit changed();
}

void SongListController::toggleIndex(int row) {
  const QList<LibraryItem>& rows = loader_->rows();
  if (row < 0 || row >= rows.size()) {
    return;
  }
  const QString key = selectionKeyOf(rows.at(row));
  if (selectedKeySet_.remove(key)) {
    selectedKeys_.removeOne(key);
  } else {
    selectedKeySet_.insert(key);
    selectedKeys_.append(key);
  }
  emit changed();
}

void SongListController::toggleSelectAll() {
  const bool allSelected = isAllSelected();
  selectedKeys_.clear();
  selectedKeySet_.clear();
  if (!allSelected) {
    for (const LibraryItem& item : loader_->rows()) {
      const QString key = selectionKeyOf(item);
      if (!selectedKeySet_.contains(key)) {
        selectedKeySet_.insert(key);
        selectedKeys_.append(key);
      }
    }
  }
  emit changed();
}

bool SongListController::isAllSelected() const {
  return selectedCount() == loader_->rows().size();
}

bool SongListController::isSelected(int row) const {
  const QList<LibraryItem>& rows = loader_->rows();
  return row >= 0 && row < rows.size() && selectedKeySet_.contains(selectionKeyOf(rows.at(row)));
}

QList<int> SongListController::selectedIndices() const {
  QList<int> indices;
  for (const QString& key : selectedKeys_) {
    const int row = rowOfKey(key);
    if (row >= 0) {
      indices << row;
    }
  }
  return indices;
}

int SongListController::selectedCount() const {
  return static_cast<int>(selectedIndices().size());
}

QList<SongEntity> SongListController::selectedSongs() const {
  QList<SongEntity> songs;
  const QList<LibraryItem>& rows = loader_->rows();
  for (int row : selectedIndices()) {
    if (const auto* song = std::get_if<SongEntity>(&rows.at(row))) {
      songs << *song;
    }
  }
  return songs;
}

QList<SongEntity> SongListController::loadedSongs() const {
  QList<SongEntity> songs;
  for (const LibraryItem& item : loader_->rows()) {
    if (const auto* song = std::get_if<SongEntity>(&item)) {
      songs << *song;
    }
  }
  return songs;
}

QCoro::Task<void> SongListController::reloadLoaded() {
  auto task = loader_->reloadLoaded();
  co_await task;
}

std::shared_ptr<PlayableSongList> SongListController::playableList() {
  return std::make_shared<ControllerSongList>(this);
}

}  // namespace lirafon
