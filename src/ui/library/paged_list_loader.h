#pragma once

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "core/enums.h"
#include "library/library_item.h"
#include "library/song_source.h"

namespace lirafon {

// How a list reads one page of its source; `loadSongSourcePage` in the program, a script in tests.
using SongSourcePageLoad = std::function<QCoro::Task<std::optional<PageResult<LibraryItem>>>(
    std::shared_ptr<SongSourceLoader> loader, SongSourcePageOptions options)>;

// The rows of one list source, page by page. At most one load is in flight: a load started while
// another waits supersedes it, and the older answer is dropped when it comes, so that a refresh or
// a new filter is never overwritten by the page that was asked before it.
class PagedListLoader : public QObject {
  Q_OBJECT

 public:
  // Folders list up to 1000 entries a page, every other source 50.
  static int pageSizeFor(const QString& sourceType);

  explicit PagedListLoader(PageInfo source, SongSourcePageLoad load = {}, QObject* parent = nullptr);

  // What the next request reads: source, page, page size, keyword, filter, force flag.
  SongSourceLoader& request() { return *request_; }
  const SongSourceLoader& request() const { return *request_; }
  std::shared_ptr<SongSourceLoader> sharedRequest() const { return request_; }

  const QList<LibraryItem>& rows() const { return rows_; }
  int total() const { return total_; }
  bool hasMore() const { return hasMore_; }
  bool loadInFlight() const { return inFlight_; }
  // A first page has come back (or rows were given).
  bool started() const { return started_; }

  // Rows an owner fills itself (home lists, search); nothing is loaded for them.
  void setRows(QList<LibraryItem> rows);
  // The row takes the item's place.
  void replaceRow(int row, LibraryItem item);
  // The rows become these (playback or a refresh read them); the next page follows them. The
  // total is the number of rows unless given.
  void replaceRows(QList<LibraryItem> rows, bool hasMore, std::optional<int> total = std::nullopt);

  // Loads the page the request names and appends it; page 1 replaces the rows once its answer
  // is there, so the old rows stay visible while it loads. True when a page came back and was
  // taken.
  QCoro::Task<bool> loadNextPage();
  // Page 1 as large as the pages asked so far (next page × page size), replacing the rows. A
  // failure leaves the rows; the next page then follows the rows that came.
  QCoro::Task<bool> reloadLoaded();
  // The same with the given page size, read from the server when `force` (the request's flag).
  QCoro::Task<bool> reloadFirstPage(int pageSize);

 signals:
  void loadingState(LoadingState state);
  // The rows were replaced as a whole.
  void rowsReset();
  void rowsAppended(int first, int count);
  void rowChanged(int row);

 private:
  using Answer = std::optional<PageResult<LibraryItem>>;
  // The answer of the request, or none when a newer load superseded it or the loader went.
  QCoro::Task<std::optional<Answer>> ask(SongSourcePageOptions options);
  void takeTotal(const PageResult<LibraryItem>& result);
  void followRows();

  std::shared_ptr<SongSourceLoader> request_;
  SongSourcePageLoad load_;
  QList<LibraryItem> rows_;
  int total_ = 0;
  bool hasMore_ = true;
  bool inFlight_ = false;
  bool started_ = false;
  quint64 generation_ = 0;
};

}  // namespace lirafon
