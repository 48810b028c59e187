/*
 * Scans the pairs in order, so the first of duplicate keys wins.
 */
#include "core/records/text_map.h"

namespace lirafon {

std::optional<QString> textMapValue(const TextMap& map, const QString& key) {
  for (const auto& [name, value] : map) {
    if (name == key) return value;
  }
  return std::nullopt;
}

}  // namespace lirafon
