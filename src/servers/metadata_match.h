#pragma once

#include <QString>

namespace lirafon {

// One candidate of a metadata match.
struct MetadataMatch {
  QString guid;
  QString name;
  int score = 0;

  bool operator==(const MetadataMatch&) const = default;
};

}  // namespace lirafon
