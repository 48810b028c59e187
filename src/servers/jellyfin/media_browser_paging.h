#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "servers/page_result.h"

namespace lirafon {

// Whether a run that collects every page stops after `page`: with a total, at page size 0, at a
// short page or once page × page size reaches the total; without one, at the first empty page.
template <typename T>
bool endsCollection(const PageResult<T>& page) {
  if (!page.total) {
    return page.entryCount() == 0;
  }
  return page.pageSize == 0 || qint64(page.page) * page.pageSize >= *page.total ||
         page.entryCount() < page.pageSize;
}

// Every entry of pages 1, 2, … in order, one page after the other. `fetch(page)` gives the
// task of one page; it is held by value for the whole run.
template <typename T, typename Fetch>
QCoro::Task<QList<T>> collectEveryPage(Fetch fetch) {
  QList<T> entries;
  for (int page = 1;; ++page) {
    auto fetching = fetch(page);
    PageResult<T> result = co_await fetching;
    entries.append(result.items);
    if (endsCollection(result)) {
      co_return entries;
    }
  }
}

}  // namespace lirafon
