#include "ui/library/paged_list_loader.h"

#include <QPointer>

#include "core/logger.h"
#include "ui/library/has_more_pages.h"

namespace lirafon {

namespace {

constexpr int kFolderPageSize = 1000;
constexpr int kPageSize = 50;

}  // namespace

int PagedListLoader::pageSizeFor(const QString& sourceType) {
  return sourceType == QLatin1String("folder") ? kFolderPageSize : kPageSize;
}

PagedListLoader::PagedListLoader(PageInfo source, SongSourcePageLoad load, QObject* parent)
    : QObject(parent), request_(std::make_shared<SongSourceLoader>()), load_(std::move(load)) {
  if (!load_) {
    load_ = [](std::shared_ptr<SongSourceLoader> loader, SongSourcePageOptions options) {
      return loadSongSourcePage(std::move(loader), options);
    };
  }
  request_->pageSize = pageSizeFor(source.type);
  request_->source = std::move(source);
}

void PagedListLoader::setRows(QList<LibraryItem> rows) {
  rows_ = std::move(rows);
  started_ = true;
  emit rowsReset();
}

void PagedListLoader::replaceRow(int row, LibraryItem item) {
  if (row < 0 || row >= rows_.size()) {
    return;
  }
  rows_[row] = std::move(item);
  emit rowChanged(row);
}

void PagedListLoader::replaceRows(QList<LibraryItem> rows, bool hasMore, std::optional<int> total) {
  rows_ = std::move(rows);
  total_ = total.value_or(static_cast<int>(rows_.size()));
  hasMore_ = hasMore;
  started_ = true;
  followRows();
  emit rowsReset();
}

void PagedListLoader::followRows() {
  if (request_->pageSize > 0) {
    request_->page = static_cast<int>(rows_.size() / request_->pageSize) + 1;
  }
}

void PagedListLoader::takeTotal(const PageResult<LibraryItem>& result) {
  total_ = result.total && *result.total != 0 ? *result.total : static_cast<int>(rows_.size());
}

QCoro::Task<std::optional<PagedListLoader::Answer>> PagedListLoader::ask(SongSourcePageOptions options) {
  const quint64 mine = ++generation_;
  inFlight_ = true;
  QPointer<PagedListLoader> self(this);
  const std::shared_ptr<SongSourceLoader> request = request_;
  Answer answer;
  try {
    auto task = load_(request, options);
    answer = co_await task;
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("歌曲列表加载失败：") + QString::fromUtf8(error.what()));
  }
  if (!self || mine != generation_) {
    co_return std::nullopt;
  }
  inFlight_ = false;
  co_return answer;
}

QCoro::Task<bool> PagedListLoader::loadNextPage() {
  QPointer<PagedListLoader> self(this);
  emit loadingState(LoadingState::loading);
  const int page = request_->page;
  auto task = ask({});
  std::optional<Answer> taken = co_await task;
  if (!self || !taken) {
    co_return false;
  }
  Answer& answer = *taken;
  const bool firstPage = page == 1;
  if (firstPage) {
    rows_.clear();
  }
  started_ = true;
  if (!answer) {
    hasMore_ = false;
    if (firstPage) {
      emit rowsReset();
    }
    co_return false;
  }
  const int first = static_cast<int>(rows_.size());
  hasMore_ = hasMorePages(answer->entryCount(), answer->total, page, request_->pageSize);
  rows_.append(std::move(answer->items));
  answer->items = {};
  takeTotal(*answer);
  request_->page = page + 1;
  if (firstPage) {
    emit rowsReset();
    emit loadingState(rows_.isEmpty() ? LoadingState::empty : LoadingState::success);
  } else if (rows_.size() > first) {
    emit rowsAppended(first, static_cast<int>(rows_.size()) - first);
  }
  co_return true;
}

QCoro::Task<bool> PagedListLoader::reloadLoaded() {
  const int pageSize = request_->pageSize == 0 ? 0 : request_->page * request_->pageSize;
  auto task = reloadFirstPage(pageSize);
  co_return co_await task;
}

QCoro::Task<bool> PagedListLoader::reloadFirstPage(int pageSize) {
  QPointer<PagedListLoader> self(this);
  auto task = ask({.random = false, .page = 1, .pageSize = pageSize});
  std::optional<Answer> taken = co_await task;
  if (!self || !taken || !*taken) {
    co_return false;
  }
  PageResult<LibraryItem>& result = **taken;
  hasMore_ = hasMorePages(result.entryCount(), result.total, 1, pageSize);
  rows_ = std::move(result.items);
  result.items = {};
  takeTotal(result);
  followRows();
  started_ = true;
  emit rowsReset();
  co_return true;
}

}  // namespace lirafon
