#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/records/album_entity.h"
#include "library/album_artist_repository.h"
#include "library/list_filter.h"

namespace lirafon {

class MusicService;
struct SongUpdatedEvent;

// One choice of a filter sheet: its label, whether it can be chosen, whether it is the current
// filter, and the condition it sets.
struct FilterOption {
  QString label;
  bool enabled = true;
  bool selected = false;
  ListFilter condition;
};

enum class AlbumFilterChoice { starred, rating, decade, albumType, clear };

struct AlbumFilterMenuItem {
  AlbumFilterChoice choice;
  QString label;
  bool enabled = true;
};

struct AlbumSortMenuItem {
  SortType type;
  QString label;
  bool enabled = true;
};

// The state of the album list page: the albums loaded so far, 100 a page as the grid scrolls,
// under one filter condition and the search text, in the stored album sort. At most one page load
// runs. A search edit reloads page 1 after 500 ms of quiet; a filter or sort reloads it at once,
// and one chosen while a load runs reloads once that load is over, its answer dropped; a further
// page asked meanwhile is dropped. The old albums stay until page 1 of a reload is there. A load
// that fails leaves the albums as they are and can be tried again. Albums that change elsewhere
// (SongUpdatedEvent) are replaced in place.
class AlbumListModel : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 100;
  static constexpr int kEndDistance = 50;
  static constexpr std::chrono::milliseconds kSearchDelay{500};

  using AlbumPageLoad = std::function<QCoro::Task<PageResult<AlbumEntity>>(std::shared_ptr<MusicService>, AlbumsOptions)>;

  // `load` reads a page (`albumsExt` by default).
  explicit AlbumListModel(AlbumPageLoad load = {}, std::chrono::milliseconds searchDelay = kSearchDelay,
                          QObject* parent = nullptr);

  const QList<AlbumEntity>& albums() const { return albums_; }
  int page() const { return page_; }
  bool hasMore() const { return hasMore_; }
  bool loading() const { return loading_; }
  // The last load failed.
  bool failed() const { return failed_; }
  const std::optional<ListFilter>& filter() const { return filter_; }
  const QString& searchText() const { return searchText_; }
  bool reloadPending() const { return reloadTimer_.isActive(); }

  // Loads page `page` and appends it; page 1 replaces the albums. Nothing without a current
  // server; while a load runs, page 1 waits for it and any other page is dropped.
  QCoro::Task<void> loadPage(int page = 1);
  // Loads the page that failed again.
  void retry();
  // Every scroll: the next page once the position is within 50 px of the end.
  void onScrolled(int position, int maximum);
  // Every edit of the search text, the clear button's emptying included.
  void setSearchText(const QString& text);
  // Makes the condition the filter (none clears it) and reloads page 1.
  void chooseFilter(std::optional<ListFilter> condition);
  // Stores another sort than the current one and reloads page 1.
  void chooseSort(SortType type);

  // The conditions of the next load: the filter, then the keyword when the text is not blank.
  QList<ListFilter> conditions() const;
  QList<AlbumFilterMenuItem> filterMenu() const;
  // The four rows of the sort menu, each a pair of ascending and descending.
  QList<std::pair<AlbumSortMenuItem, AlbumSortMenuItem>> sortMenu() const;
  QList<FilterOption> ratingOptions() const;
  // One option per decade from 1970 to the decade of `today`, newest first.
  QList<FilterOption> decadeOptions(QDate today = QDate::currentDate()) const;
  QList<FilterOption> albumTypeOptions() const;

  // "5 Stars" ... "1 Star".
  static QString starsLabel(int stars);
  // The card's second line: the album artists, else the artists, joined by "/".
  static QString cardSubtitle(const AlbumEntity& album);

 signals:
  // The albums were replaced as a whole.
  void albumsReset();
  void albumsAppended(int first, int count);
  void albumChanged(int index);
  // The loading flag, the filter or the search text changed.
  void changed();

 private:
  void onSongUpdated(const SongUpdatedEvent& event);
  // Starts the reload of page 1 that waited for the load that just ended; false when none waited.
  bool runWaitingReload();
  bool isCurrentFilter(const ListFilter& condition) const;

  AlbumPageLoad load_;
  QList<AlbumEntity> albums_;
  int page_ = 1;
  bool hasMore_ = true;
  bool loading_ = false;
  bool reloadWaiting_ = false;
  bool failed_ = false;
  int failedPage_ = 1;
  std::optional<ListFilter> filter_;
  QString searchText_;
  QTimer reloadTimer_;
};

}  // namespace lirafon
