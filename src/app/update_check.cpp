#include "app/update_check.h"

#include <QPointer>

#include <exception>

#include "app/notifiers/latest_version_notifier.h"
#include "app/small_json_fetch.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/other_settings.h"
#include "servers/server_connection_monitor.h"

namespace lirafon {

namespace {

constexpr qsizetype kMaxFileBytes = 1024 * 1024;

}  // namespace

std::optional<QUrl> latestVersionFileUrl(const std::optional<QString>& fileHost) {
  if (!fileHost || fileHost->trimmed().isEmpty()) {
    return std::nullopt;
  }
  const QUrl host(fileHost->trimmed());
  if (!isWebAddress(host)) {
    return std::nullopt;
  }
  return host.resolved(QUrl(QStringLiteral("/lirafon/latest_version.json")));
}

QCoro::Task<std::optional<LatestVersionInfo>> readLatestVersionFile(HttpClient* client) {
  const std::optional<QUrl> url = latestVersionFileUrl(appSettings().otherSettings().updateFileHost);
  if (!url) {
    co_return std::nullopt;
  }
  auto reading = fetchSmallJson(*url, kMaxFileBytes, client);
  const std::optional<nlohmann::ordered_json> file = co_await reading;
  if (!file) {
    co_return std::nullopt;
  }
  try {
    co_return LatestVersionInfo::fromJson(*file);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

QCoro::Task<void> fetchLatestVersion(LatestVersionNotifier& notifier, HttpClient* client) {
  const QPointer<LatestVersionNotifier> target(&notifier);
  auto reading = readLatestVersionFile(client);
  std::optional<LatestVersionInfo> info = co_await reading;
  logInfo(QStringLiteral("最新版本: ") + (info ? info->version : QStringLiteral("null")));
  if (target) {
    target->setInfo(std::move(info));
  }
}

bool updateCheckEnabled() {
  return latestVersionFileUrl(appSettings().otherSettings().updateFileHost).has_value();
}

void checkForUpdateAfterFirstFrame(LatestVersionNotifier& notifier, ServerConnectionMonitor& monitor) {
  if (updateCheckEnabled()) {
    fetchLatestVersion(notifier);
  }
  monitor.checkConnection();
}

}  // namespace lirafon
