#pragma once

#include <QString>

namespace lirafon {

// A metadata agent of a server that can match items against an outside catalogue.
struct MetadataAgent {
  QString identifier;
  QString name;

  bool operator==(const MetadataAgent&) const = default;
};

}  // namespace lirafon
