#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <initializer_list>
#include <optional>

namespace lirafon {

// A group read from the preferences with its secrets settled on a copy, so that nothing refers
// into the held group while the secure store answers.
template <typename Group>
struct SettledGroup {
  Group group;
  // Save the group at once: a secret moved out of its stored JSON and none failed to.
  bool needsScrub = false;
};

// One secret member of a settings group, kept in the secure store under
// the group's key + "/" + the member's name; the stored JSON holds null in its place.
class GroupSecret {
 public:
  GroupSecret(const char* groupKey, const char* member);

  const QString& storeKey() const { return storeKey_; }

  enum class Settled { fromStore, moved, moveFailed };

  struct Outcome {
    Settled settled;
    // The member's value from now on.
    std::optional<QString> value;
  };

  // Run once after the group was read, with the member's value as read. A value found in the
  // stored JSON (a group written in the clear by an older version) moves into the secure store
  // (`moved`: the caller saves the group at once so that the member holds null; `moveFailed`:
  // the caller must not, so the only copy is not scrubbed). Otherwise the value is read from the
  // secure store.
  QCoro::Task<Outcome> settle(std::optional<QString> value) const;

  // Whether the group must be saved at once: something moved and nothing failed to.
  static bool needsScrub(std::initializer_list<Settled> results);

  // Run on every save of the group, without waiting: writes the value, or removes the entry when
  // there is none. An entry that could not be read this run is never removed, so that a failed
  // read does not turn into a lost secret.
  void keep(const std::optional<QString>& value) const;

 private:
  QString storeKey_;
};

}  // namespace lirafon
