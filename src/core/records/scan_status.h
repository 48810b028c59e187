#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace lirafon {

// The media scan state of a server.
struct ScanStatus {
  bool scanning = false;
  qint64 count = 0;
  qint64 folderCount = 0;
  std::optional<QDateTime> lastScan;

  QString toString() const;
  // "lastScan" as milliseconds since the epoch, or null.
  nlohmann::ordered_json toJson() const;
  // "scanning", "count", "folderCount" required; "lastScan" from epoch milliseconds or a date
  // text, none for anything else.
  static ScanStatus fromJson(const nlohmann::ordered_json& json);
};

}  // namespace lirafon
