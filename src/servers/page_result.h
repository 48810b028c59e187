#pragma once

#include <QList>

#include <optional>

namespace lirafon {

// One page of a server list. A caller that wants everything asks page after page and stops at
// an empty page, a page shorter than `pageSize`, `pageSize` 0 (the list came whole), or when
// `page` × `pageSize` reaches `total`. Short and empty are counted in `entryCount`, the entries
// the server sent, so that a page that lost an unreadable item is not taken for the last one.
template <typename T>
struct PageResult {
  QList<T> items;
  // The number of entries on the server, when the server reports one.
  std::optional<int> total;
  // Counted from 1.
  int page = 1;
  int pageSize = 0;
  // Entries of the server's page that could not be read and were left out (ListItems).
  int skipped = 0;

  qsizetype entryCount() const { return items.size() + skipped; }

  bool isLastPage() const {
    if (entryCount() == 0 || pageSize == 0 || entryCount() < pageSize) {
      return true;
    }
    return total && static_cast<qint64>(page) * pageSize >= *total;
  }
};

}  // namespace lirafon
