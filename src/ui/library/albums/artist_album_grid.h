#pragma once

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/records/album_entity.h"
#include "ui/library/albums/album_list_model.h"

class QStackedWidget;

namespace lirafon {

class AlbumCardGrid;
class BusySpinner;

// The albums tab of the artist page: every album of the artist, loaded once when the grid is
// made (newest year first) and kept while the tab is hidden. Cards show the year as their second
// line; a progress indicator while loading, "No Data" when there is none.
class ArtistAlbumGrid : public QWidget {
  Q_OBJECT

 public:
  explicit ArtistAlbumGrid(std::optional<QString> artistId, AlbumListModel::AlbumPageLoad load = {},
                           QWidget* parent = nullptr);

  const QList<AlbumEntity>& albums() const { return albums_; }
  bool loading() const { return loading_; }
  AlbumCardGrid* grid() const { return grid_; }

 signals:
  void loaded();

 private:
  QCoro::Task<void> load(std::optional<QString> artistId, AlbumListModel::AlbumPageLoad read);
  void redraw();

  QList<AlbumEntity> albums_;
  bool loading_ = false;
  QStackedWidget* stack_;
  BusySpinner* spinner_;
  QWidget* noData_;
  AlbumCardGrid* grid_;
};

}  // namespace lirafon
