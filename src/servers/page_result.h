#pragma once

#include <QList>

#include <optional>

namespace lirafon {

// One page of a server list. A caller that wants everything asks page after page and stops at
// an empty page, a page shorter than `pageSize`, `pageSize` 0 (the list came whole), or when
// `page` × `pageSize` reaches `total`.
template <typename T>
struct PageResult {
  QList<T> items;
  // The number of entries on the server, when the server reports one.
  std::optional<int> total;
  // Counted from 1.
  int page = 1;
  int pageSize = 0;

  bool isLastPage() const {
    if (items.isEmpty() || pageSize == 0 || items.size() < pageSize) {
      return true;
    }
    return total && static_cast<qint64>(page) * pageSize >= *total;
  }
};

}  // namespace lirafon
