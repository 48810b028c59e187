#pragma once

#include <stdexcept>

namespace lirafon {

// A row, map or JSON member that a record reader needs is missing or holds another type.
class RecordReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lirafon
