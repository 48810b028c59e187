#include "servers/server_manager.h"

#include "core/logger.h"
#include "servers/audiostation/audio_station_interceptor.h"
#include "servers/auth_data.h"
#include "servers/music_service_factory.h"
#include "servers/navidrome/navidrome_interceptor.h"
#include "servers/plex/plex_interceptor.h"
#include "servers/request_log_interceptor.h"
#include "servers/server_connection_monitor.h"
#include "servers/subsonic/subsonic_interceptor.h"
#include "servers/token_refresh_interceptor.h"

namespace lirafon {

namespace {

// The kinds' interceptors in chain order; a kind whose interceptor this build does not carry
// yet has none.
std::shared_ptr<Interceptor> kindInterceptorOf(MusicServerType kind) {
  switch (kind) {
    case MusicServerType::navidrome:
      return std::make_shared<NavidromeInterceptor>();
    case MusicServerType::subsonic:
      return std::make_shared<SubsonicInterceptor>();
    case MusicServerType::audioStation:
      return std::make_shared<AudioStationInterceptor>();
    case MusicServerType::plex:
      return std::make_shared<PlexInterceptor>();
    default:
      return nullptr;
  }
}

// A keep-alive ping nobody waits for: its failure is logged here rather than lost.
QCoro::Task<void> pingInBackground(std::shared_ptr<MusicService> service) {
  try {
    co_await service->ping();
  } catch (const std::exception& error) {
    logError(QStringLiteral("keep-alive ping failed: ") + QString::fromUtf8(error.what()));
  }
}

}  // namespace

ServerManager::ServerManager(QObject* parent) : QObject(parent) {
  httpClient_.setConnectTimeout(kConnectTimeout);
  httpClient_.setTransferTimeout(kTransferTimeout);
  installInterceptors();
  connect(&keepAliveTimer_, &QTimer::timeout, this, &ServerManager::runKeepAlivePass);
}

ServerManager::~ServerManager() = default;

ServerManager& ServerManager::instance() {
  static ServerManager* manager = new ServerManager();
  return *manager;
}

void ServerManager::installInterceptors() {
  httpClient_.addInterceptor(std::make_shared<TokenRefreshInterceptor>(
      [this] { onTokenExpired(); },
      httpClient_.connectTimeout(), httpClient_.transferTimeout()));
  for (const MusicServerType kind : {MusicServerType::navidrome, MusicServerType::subsonic,
                                     MusicServerType::audioStation, MusicServerType::plex}) {
    if (auto interceptor = kindInterceptorOf(kind)) {
      httpClient_.addInterceptor(std::move(interceptor));
    }
  }
  httpClient_.addInterceptor(std::make_shared<ConsoleErrorLogInterceptor>());
}

void ServerManager::attachRegistry(ServerRegistry& registry) {
  registry_ = &registry;
  for (const auto& profile : registry.servers()) {
    serviceFor(profile);
  }
  keepAliveTimer_.stop();
  keepAliveTimer_.start(kKeepAliveInterval);
}

std::shared_ptr<MusicService> ServerManager::serviceFor(const std::shared_ptr<ServerProfile>& profile,
                                                        HttpClient* client) {
  const auto existing = services_.constFind(profile->id());
  if (existing != services_.constEnd() && (*existing)->profile() == profile) {
    return *existing;
  }
  HttpClient& chosen = client != nullptr ? *client : httpClient_;
  auto service = serviceFactory_ ? serviceFactory_(profile, chosen) : createMusicService(profile, chosen);
  services_.insert(profile->id(), service);
  return service;
}

std::shared_ptr<MusicService> ServerManager::serviceForNewProfile(
    const std::shared_ptr<ServerProfile>& profile) {
  if (registry_ != nullptr) {
    profile->tieToRegistry(*registry_);
  }
  return serviceFor(profile);
}

std::shared_ptr<MusicService> ServerManager::unkeptServiceFor(const std::shared_ptr<ServerProfile>& profile) {
  return serviceFactory_ ? serviceFactory_(profile, httpClient_) : createMusicService(profile, httpClient_);
}

void ServerManager::forgetService(const QString& profileId) {
  services_.remove(profileId);
}

std::shared_ptr<MusicService> ServerManager::currentService() {
  if (registry_ == nullptr) {
    return nullptr;
  }
  const auto profile = registry_->currentProfile();
  return profile ? serviceFor(profile) : nullptr;
}

MusicServerType ServerManager::currentServerType() {
  const auto service = currentService();
  return service ? service->serverType() : MusicServerType::subsonic;
}

RequestExtras ServerManager::buildRequestExtras(MusicService& service) {
  return service.buildRequestExtras();
}

std::optional<HttpHeaders> ServerManager::mediaRequestHeaders() {
  const auto service = currentService();
  return service ? mediaRequestHeaders(*service) : std::nullopt;
}

std::optional<HttpHeaders> ServerManager::mediaRequestHeaders(const MusicService& service) {
  if (service.serverType() == MusicServerType::plex) {
    return std::nullopt;
  }
  const ServerCredentials* credentials = service.currentCredentials();
  if (credentials == nullptr) {
    return std::nullopt;
  }
  return buildAuthHeaders(*credentials, service.serverType());
}

void ServerManager::onConnectivityChanged(const QList<NetworkType>& results) {
  const NetworkType type = preferredNetworkType(results);
  setCurrentNetworkType(type);
  logInfo(QStringLiteral("当前网络连接类型：") + networkTypeWord(type));
  if (type == NetworkType::mobile) {
    ServerConnectionMonitor::instance().checkConnection(true);
  }
}

void ServerManager::runKeepAlivePass() {
  if (registry_ == nullptr) {
    return;
  }
  for (const auto& profile : registry_->servers()) {
    const auto service = services_.value(profile->id());
    if (profile->serverType == MusicServerType::subsonic || !service || !service->connected()) {
      continue;
    }
    pingInBackground(service);
  }
}

}  // namespace lirafon
