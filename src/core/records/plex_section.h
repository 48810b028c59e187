#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

namespace lirafon {

// One library section of a Plex server.
struct PlexSection {
  QString key;
  QString type;
  QString title;
  bool refreshing = false;
  QDateTime scannedAt;

  // "PlexSection{key, type, title}".
  QString toString() const;
  // "key", "type", "title", "refreshing", "scannedAt" (epoch milliseconds).
  nlohmann::ordered_json toJson() const;
  // Every member required.
  static PlexSection fromJson(const nlohmann::ordered_json& json);
};

}  // namespace lirafon
