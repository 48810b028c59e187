#pragma once

#include "core/enums.h"

namespace lirafon {

// The sort field and direction of one list request.
struct SortOption {
  Sort field = Sort::title;
  bool descending = false;

  ListSortOrder order() const { return descending ? ListSortOrder::desc : ListSortOrder::asc; }
  bool operator==(const SortOption&) const = default;
};

}  // namespace lirafon
