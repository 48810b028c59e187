#include "playback/cover_file_lookup.h"

#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "playback/cover_cache.h"
#include "servers/customapi/custom_api_authorization.h"
#include "servers/customapi/custom_cover_address.h"
#include "servers/customapi/first_reachable_url.h"
#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {

const QString kCoverServiceUserAgent = QStringLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.0.0 "
    "Safari/537.36 Edg/119.0.0.0");

namespace {

bool mayAskCoverService(CoverType kind, const CustomApiSettings& settings) {
  switch (kind) {
    case CoverType::album:
      return settings.requestAlbumCover;
    case CoverType::artist:
      return settings.requestArtistImage;
    case CoverType::song:
      break;
  }
  return false;
}

// What identifies the item's cover on one server, whatever salt its addresses carry.
QString itemKeyOf(const CoverSource& source) {
  return enumName(source.kind) + QLatin1Char('\n') + source.id + QLatin1Char('\n') + source.coverArtId +
         QLatin1Char('\n') + source.albumName + QLatin1Char('\n') + source.artistText;
}

// Whose covers the server's are in the cache: its profile, whichever of its addresses answers.
// A Plex profile reaches the one server chosen among the account's, and each numbers its own.
QString coverServerOf(const MusicService& service) {
  const ServerProfile& profile = *service.profile();
  const std::optional<QString> plexServer = profile.selectedPlexResourceName;
  return plexServer ? profile.id() + QLatin1Char('\n') + *plexServer : profile.id();
}

struct CoverFetch {
  std::shared_ptr<CoverCache> cache;
  std::shared_ptr<MusicService> service;
  CoverSource source;
  bool forceRefresh;
};

QCoro::Task<CoverFile> fromServer(CoverFetch fetch) {
  const CoverSource& source = fetch.source;
  const std::optional<QString> coverArtId =
      source.coverArtId.isEmpty() ? std::nullopt : std::optional<QString>(source.coverArtId);
  const QStringList candidates =
      fetch.service->coverUrl(source.id, source.albumName, source.artistText, coverArtId, source.kind);
  auto choosing = firstReachableUrl(fetch.service, candidates, itemKeyOf(source));
  const QString url = co_await choosing;
  const QString server = coverServerOf(*fetch.service);
  if (fetch.forceRefresh) {
    fetch.cache->remove(url, server);
  }
  auto fetching = fetch.cache->fetchCachedCover(
      url, ServerManager::mediaRequestHeaders(*fetch.service).value_or(HttpHeaders()), false, server);
  std::optional<QString> file = co_await fetching;
  co_return CoverFile{url, std::move(file)};
}

QCoro::Task<CoverFile> fromCoverService(CoverFetch fetch, QString address) {
  if (fetch.forceRefresh) {
    fetch.cache->remove(address);
  }
  const CustomApiSettings& settings = appSettings().customApiSettings();
  const std::optional<QString> authorization = authorizationFor(QUrl(address), settings.authentication);
  const HttpHeaders headers{{QStringLiteral("Authorization"), authorization.value_or(QString())},
                            {QStringLiteral("User-Agent"), kCoverServiceUserAgent}};
  auto fetching = fetch.cache->fetchCachedCover(address, headers, true);
  std::optional<QString> file = co_await fetching;
  co_return CoverFile{address, std::move(file)};
}

}  // namespace

QCoro::Task<CoverFile> fetchCoverFileIn(std::shared_ptr<CoverCache> cache, CoverSource source, bool forceRefresh) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  // A view without its item yet (an empty source) names no cover: asking would fetch the
  // server's answer for an empty id.
  if (!service || (source.id.isEmpty() && source.coverArtId.isEmpty())) {
    co_return CoverFile{};
  }
  const CustomApiSettings& settings = appSettings().customApiSettings();
  const bool mayAsk = mayAskCoverService(source.kind, settings);
  const std::optional<QString> address =
      customCoverAddress(settings.coverUrl, source.kind, source.artistText, source.albumName);
  const bool preferServer = settings.preferServerApi || !address;
  const CoverFetch fetch{std::move(cache), service, std::move(source), forceRefresh};
  if (preferServer) {
    auto asking = fromServer(fetch);
    CoverFile found = co_await asking;
    if (found.filePath || !address || !mayAsk) {
      co_return found;
    }
    auto askingService = fromCoverService(fetch, *address);
    co_return co_await askingService;
  }
  if (mayAsk) {
    auto askingService = fromCoverService(fetch, *address);
    CoverFile found = co_await askingService;
    if (found.filePath) {
      co_return found;
    }
  }
  auto asking = fromServer(fetch);
  co_return co_await asking;
}

QCoro::Task<CoverFile> fetchCoverFile(CoverSource source, bool forceRefresh) {
  auto fetching = fetchCoverFileIn(coverCache(), std::move(source), forceRefresh);
  co_return co_await fetching;
}

}  // namespace lirafon
