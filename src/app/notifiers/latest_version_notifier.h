#pragma once

#include <QObject>

#include <optional>

#include "app/latest_version_info.h"

namespace lirafon {

// The latest release the update file named, none before it was read or when it could not be.
class LatestVersionNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const std::optional<LatestVersionInfo>& info() const { return info_; }
  // Stores the value (also none) and notifies.
  void setInfo(std::optional<LatestVersionInfo> info);

 signals:
  void changed();

 private:
  std::optional<LatestVersionInfo> info_;
};

}  // namespace lirafon
