#pragma once

#include <QString>
#include <QStringList>

#include "core/records/json_reader.h"

namespace lirafon {

// The newest release as the update file names it.
struct LatestVersionInfo {
  QString version;
  int build = 0;
  // Change notes in Chinese and in English, one note per item.
  QStringList list;
  QStringList enList;

  // Strict: "version", "build" (a whole number: 42.0 is of another type), "updateAt" (a text,
  // checked and not kept), "list" and "enList" (texts only) are all required; a null counts as
  // missing. Throws RecordReadError otherwise.
  static LatestVersionInfo fromJson(const OrderedJson& map);

  bool operator==(const LatestVersionInfo&) const = default;
};

}  // namespace lirafon
