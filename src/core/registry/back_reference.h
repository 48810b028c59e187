#pragma once

#include <stdexcept>

namespace lirafon {

// A pointer to the owner of a record, set once by that owner. It belongs to the place the record
// is kept, not to the value: a copy starts unset and an assignment keeps the existing owner.
template <typename Owner>
class BackReference {
 public:
  BackReference() = default;
  BackReference(const BackReference&) {}
  BackReference& operator=(const BackReference&) { return *this; }

  Owner* get() const { return owner_; }

  // Throws when an owner is already set.
  void set(Owner* owner) {
    if (owner_ != nullptr) {
      throw std::logic_error("the record already belongs to an owner");
    }
    owner_ = owner;
  }

 private:
  Owner* owner_ = nullptr;
};

}  // namespace lirafon
