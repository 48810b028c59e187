#include "servers/music_service.h"

#include "servers/auth_data.h"
#include "servers/request_error.h"

namespace lirafon {

namespace {

// A plain function, so that nothing the coroutine needs lives in a lambda's captures.
QCoro::Task<bool> refreshThrough(std::weak_ptr<MusicService> service) {
  const auto alive = service.lock();
  if (!alive) {
    co_return false;
  }
  co_return co_await alive->refreshToken();
}

}  // namespace

MusicService::MusicService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient)
    : profile_(std::move(profile)), httpClient_(&httpClient) {}

QCoro::Task<void> MusicService::scrobble(QString, bool, qint64) {
  co_return;
}

QCoro::Task<QList<MetadataAgent>> MusicService::getMetadataAgents() {
  co_return QList<MetadataAgent>{};
}

QCoro::Task<QList<MetadataMatch>> MusicService::getMetadataMatches(QString, QString) {
  co_return QList<MetadataMatch>{};
}

QCoro::Task<bool> MusicService::applyMetadataMatch(QString, QString, QString) {
  co_return false;
}

RequestAuth MusicService::currentAuth() const {
  const ServerCredentials* credentials = currentCredentials();
  if (credentials == nullptr) {
    return {};
  }
  return {buildAuthHeaders(*credentials, serverType()), {}};
}

QString MusicService::currentHostUrl() const {
  const auto& hosts = profile_->hosts();
  if (currentHostIndex_ < 0 || currentHostIndex_ >= hosts.size()) {
    return hosts.isEmpty() ? QString() : hosts.first().url;
  }
  return hosts.at(currentHostIndex_).url;
}

RequestExtras MusicService::buildRequestExtras() {
  RequestExtras extras;
  extras.type = enumName(serverType());
  extras.owner = this;
  std::weak_ptr<MusicService> self = weak_from_this();
  extras.tokenRefresh = [self] { return refreshThrough(self); };
  extras.currentAuth = [self] {
    const auto alive = self.lock();
    return alive ? alive->currentAuth() : RequestAuth{};
  };
  return extras;
}

HttpRequest MusicService::serverRequest(const QString& path, QueryItems query) {
  HttpRequest request;
  request.url = QUrl(currentHostUrl() + path);
  request.extras = buildRequestExtras();
  RequestAuth auth = currentAuth();
  request.headers = auth.headers;
  request.extras.authHeaderNames = auth.headers.names();
  request.query = std::move(auth.query);
  request.query.append(query);
  return request;
}

void MusicService::notImplemented() {
  throw NotImplementedError();
}

}  // namespace lirafon
