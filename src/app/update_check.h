#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "app/latest_version_info.h"

namespace lirafon {

class HttpClient;
class LatestVersionNotifier;
class ServerConnectionMonitor;

// The update file on the file host the user set ("/lirafon/latest_version.json" at its root);
// none without a host or for one that is not an http or https address.
std::optional<QUrl> latestVersionFileUrl(const std::optional<QString>& fileHost);

// The newest release the update file names, read through `client` (the general client by
// default) from the host of the `other` settings; none, silently, without a host and on any
// failure: no answer, an error status, a body over 1 MiB, a body that is no JSON object or a
// field that is missing or of another type.
QCoro::Task<std::optional<LatestVersionInfo>> readLatestVersionFile(HttpClient* client = nullptr);

// Reads the update file, stores what it gave (also none) in the notifier, logs "最新版本: " with
// the version ("null" without one) and notifies.
QCoro::Task<void> fetchLatestVersion(LatestVersionNotifier& notifier, HttpClient* client = nullptr);

// Whether the `other` settings name an update host the update file can be read from.
bool updateCheckEnabled();

// Run once the home page's first frame is drawn: the update check when an update host is set,
// then the connection check without force; neither awaited.
void checkForUpdateAfterFirstFrame(LatestVersionNotifier& notifier, ServerConnectionMonitor& monitor);

}  // namespace lirafon
