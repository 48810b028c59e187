/*
 * Defines a pair that is identified by its first value alone, with printing and hashing for both
 * Qt and standard containers.
 */
#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

#include "core/records/printed_form.h"

namespace lirafon {

// A generic pair; only `first` takes part in equality and hashing.
template <typename A, typename B>
struct Pair {
  A first;
  B second;

  QString toString() const {
    return PrintedForm(QStringLiteral("Pair")).field("first", first).field("second", second).text();
  }

  // {1, "a"} equals {1, "b"}, so both hashes below must leave `second` out too.
  friend bool operator==(const Pair& a, const Pair& b) { return a.first == b.first; }
  friend size_t qHash(const Pair& pair, size_t seed = 0) {
    using ::qHash;
    return qHash(pair.first, seed);
  }
};

}  // namespace lirafon

template <typename A, typename B>
struct std::hash<lirafon::Pair<A, B>> {
  // Needs a std::hash for A; B needs none.
  size_t operator()(const lirafon::Pair<A, B>& pair) const { return std::hash<A>{}(pair.first); }
};
