#include "ui/library/albums/artist_album_grid.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/logger.h"
#include "core/text_pair.h"
#include "servers/server_manager.h"
#include "ui/common/busy_spinner.h"
#include "ui/common/list_footer.h"
#include "ui/common/page_scaffold.h"
#include "ui/library/albums/album_card_grid.h"

namespace lirafon {

namespace {

constexpr int kTopMargin = 16;

QWidget* noDataText() {
  auto* box = new QWidget();
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, qRound(playerBarAllowance()));
  auto* text = new QLabel(tr2(QStringLiteral("暂无数据"), QStringLiteral("No Data")));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  return box;
}

}  // namespace

ArtistAlbumGrid::ArtistAlbumGrid(std::optional<QString> artistId, AlbumListModel::AlbumPageLoad load,
                                 QWidget* parent)
    : QWidget(parent), stack_(new QStackedWidget(this)), spinner_(new BusySpinner(28)), noData_(noDataText()) {
  grid_ = new AlbumCardGrid(
      [this](int index, const GridGeometry& geometry) {
        const AlbumEntity& album = albums_.at(index);
        return albumCard(album, QString::number(album.year), geometry.cellWidth);
      },
      kTopMargin);
  grid_->setFooter(new ListFooter(true, false, false));
  auto* spinnerPage = new QWidget();
  auto* spinnerColumn = new QVBoxLayout(spinnerPage);
  spinnerColumn->addWidget(spinner_, 0, Qt::AlignCenter);
  stack_->addWidget(spinnerPage);
  stack_->addWidget(noData_);
  stack_->addWidget(grid_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(stack_);
  if (!load) {
    load = albumsExt;
  }
  this->load(std::move(artistId), std::move(load));
  redraw();
}

QCoro::Task<void> ArtistAlbumGrid::load(std::optional<QString> artistId, AlbumListModel::AlbumPageLoad read) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!artistId || !service) {
    co_return;
  }
  QPointer<ArtistAlbumGrid> self(this);
  loading_ = true;
  redraw();
  PageResult<AlbumEntity> result;
  try {
    auto reading = read(service, AlbumsOptions{.sortTypes = {SortType::publishTimeDesc},
                                               .filters = {ListFilter{FilterType::artist, *artistId}},
                                               .pageSize = 0});
    result = co_await reading;
  } catch (const std::exception& error) {
    logError(QStringLiteral("加载歌手专辑失败：") + QString::fromUtf8(error.what()));
  }
  if (!self) {
    co_return;
  }
  std::stable_sort(result.items.begin(), result.items.end(),
                   [](const AlbumEntity& a, const AlbumEntity& b) { return a.year > b.year; });
  albums_ = std::move(result.items);
  loading_ = false;
  grid_->setCount(static_cast<int>(albums_.size()));
  grid_->rebuildCells();
  redraw();
  emit loaded();
}

void ArtistAlbumGrid::redraw() {
  if (loading_) {
    stack_->setCurrentIndex(0);
  } else {
    stack_->setCurrentWidget(albums_.isEmpty() ? noData_ : static_cast<QWidget*>(grid_));
  }
}

}  // namespace lirafon
