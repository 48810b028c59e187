#pragma once

#include <QHashFunctions>
#include <QString>
#include <functional>
#include <optional>

#include "core/records/json_reader.h"

namespace lirafon {

// One address of a server. `canModify` is false for addresses that sign-in found by itself.
struct HostInfo {
  QString url;
  bool canModify = true;

  // Hosts are the same address whatever the user may do with them.
  bool operator==(const HostInfo& other) const { return url == other.url; }

  QString toString() const;
  OrderedJson toJson() const;
  // Strict: "url" must be a text and "canModify", when present, a bool.
  static HostInfo fromJson(const OrderedJson& json);
  // A "hosts" entry: a text (the older form, not modifiable) or a host object; none for an
  // entry that is neither.
  static std::optional<HostInfo> fromHostsEntry(const OrderedJson& entry);
};

// Hashes follow equality: the URL only.
inline size_t qHash(const HostInfo& host, size_t seed = 0) noexcept {
  return qHash(host.url, seed);
}

}  // namespace lirafon

template <>
struct std::hash<lirafon::HostInfo> {
  size_t operator()(const lirafon::HostInfo& host) const noexcept { return qHash(host.url); }
};
