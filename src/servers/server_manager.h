#pragma once

#include "core/up_hook.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "core/registry/server_registry.h"
#include "servers/http_client.h"
#include "servers/music_service.h"
#include "servers/network_type.h"

namespace lirafon {

// The one owner of the server side: the server HTTP client that every service shares, the
// attached registry, one service per profile, and the 60 s keep-alive.
//
// The server client: connect timeout 3 s, transfer (stall) timeout 30 s, interceptors in this
// order: token refresh (queued), the Navidrome, Subsonic, Audio Station and Plex interceptors
// (each acting only on its "type"), then the console log of failures.
class ServerManager : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kKeepAliveInterval{60};
  static constexpr std::chrono::seconds kConnectTimeout{3};
  static constexpr std::chrono::seconds kTransferTimeout = kAnswerStallTimeout;

  explicit ServerManager(QObject* parent = nullptr);
  ~ServerManager() override;

  // The process's manager, created on first use.
  static ServerManager& instance();

  HttpClient& httpClient() { return httpClient_; }
  ServerRegistry* registry() const { return registry_; }

  // Keeps the registry, builds the services of its profiles in its order (a profile that has
  // one keeps it) and (re)starts the keep-alive timer.
  void attachRegistry(ServerRegistry& registry);

  // The profile's service: the one it already has, else a new one on `client` (default: the
  // server client). A profile replaced by another of the same id gets a new service.
  std::shared_ptr<MusicService> serviceFor(const std::shared_ptr<ServerProfile>& profile,
                                           HttpClient* client = nullptr);
  // For a profile made on the sign-in screens: ties it to the attached registry (throws
  // std::logic_error when it belongs to one already), then gives its service.
  std::shared_ptr<MusicService> serviceForNewProfile(const std::shared_ptr<ServerProfile>& profile);
  // A service for a profile on trial (a copy that checks a new password), made like the kept
  // ones on the server client, and not kept.
  std::shared_ptr<MusicService> unkeptServiceFor(const std::shared_ptr<ServerProfile>& profile);
  // Drops the kept service of the profile: the next use makes a fresh one, not connected, which
  // the keep-alive leaves alone until it has reached its server (after a logout, so that the
  // keep-alive does not sign the old session in again).
  void forgetService(const QString& profileId);

  // The service of the registry's current profile; none without registry or current profile.
  std::shared_ptr<MusicService> currentService();
  std::shared_ptr<MusicService> currentServerClient() { return currentService(); }
  // The current service's kind; subsonic when there is none.
  MusicServerType currentServerType();

  static RequestExtras buildRequestExtras(MusicService& service);
  // The headers with which media are fetched from the current server; none without one.
  std::optional<HttpHeaders> mediaRequestHeaders();
  // Plex: none; otherwise the kind's authentication headers, none without credentials.
  static std::optional<HttpHeaders> mediaRequestHeaders(const MusicService& service);

  using ServiceFactory =
      std::function<std::shared_ptr<MusicService>(std::shared_ptr<ServerProfile>, HttpClient&)>;
  // Replaces createMusicService (tests).
  void setServiceFactory(ServiceFactory factory) { serviceFactory_ = std::move(factory); }

  // Run when a request got status 401 and its token refresh starts.
  UpHook<void()> onTokenExpired{"ServerManager::onTokenExpired"};

  // The handler of connectivity changes: stores the preferred type, logs it, and on mobile
  // starts a forced connection check.
  void onConnectivityChanged(const QList<NetworkType>& results);

  // Pings every connected service that is not Subsonic, without waiting.
  void runKeepAlivePass();
  const QTimer& keepAliveTimer() const { return keepAliveTimer_; }

 private:
  void installInterceptors();

  HttpClient httpClient_;
  ServerRegistry* registry_ = nullptr;
  QTimer keepAliveTimer_;
  QHash<QString, std::shared_ptr<MusicService>> services_;
  ServiceFactory serviceFactory_;
};

}  // namespace lirafon
