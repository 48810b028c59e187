/*
 * Emits on every call, even when the value equals the one held.
 */
#include "app/notifiers/latest_version_notifier.h"

namespace lirafon {

void LatestVersionNotifier::setInfo(std::optional<LatestVersionInfo> info) {
  info_ = std::move(info);
  emit changed();
}

}  // namespace lirafon
