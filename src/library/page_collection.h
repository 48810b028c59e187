#pragma once

#include <QCoroTask>

#include <functional>

#include "servers/page_result.h"

namespace lirafon {

// The page size in which whole lists are read from a server.
inline constexpr int kWholeListPageSize = 500;

// Whether a server page read while collecting a whole list is the last one: an empty page; a
// page that came whole (page size 0); with a reported total, a short page or one that reaches the
// total. Without a total a short page is no proof of the end, so only an empty page stops.
template <typename T>
bool endsCollection(const PageResult<T>& page) {
  if (page.entryCount() == 0 || page.pageSize == 0) {
    return true;
  }
  if (!page.total) {
    return false;
  }
  return page.entryCount() < page.pageSize || static_cast<qint64>(page.page) * page.pageSize >= *page.total;
}

// Every item of a server list, asked page by page (1, 2, ...) in pages of 500 until
// `endsCollection`. The result is page 1 with page size 0 and total 0.
template <typename T>
QCoro::Task<PageResult<T>> collectEveryPage(std::function<QCoro::Task<PageResult<T>>(int page, int pageSize)> fetch) {
  PageResult<T> all{{}, 0, 1, 0};
  for (int page = 1;; ++page) {
    auto task = fetch(page, kWholeListPageSize);
    PageResult<T> answer = co_await task;
    all.items << answer.items;
    if (endsCollection(answer)) {
      co_return all;
    }
  }
}

}  // namespace lirafon
