#include "servers/jellyfin/jellyfin_service.h"

#include "servers/jellyfin/jellyfin_readers.h"

namespace lirafon {

namespace {

// Built outside the coroutines: GCC 12 miscompiles braced lists in a coroutine's frame.
QueryItems playlistListQuery() {
  return {{QStringLiteral("sortBy"), QStringLiteral("SortName")},
          {QStringLiteral("sortOrder"), QStringLiteral("Ascending")},
          {QStringLiteral("recursive"), QStringLiteral("true")},
          {QStringLiteral("includeItemTypes"), QStringLiteral("Playlist")},
          {QStringLiteral("fields"), QStringLiteral("PrimaryImageAspectRatio,SortName,CanDelete")},
          {QStringLiteral("startIndex"), QStringLiteral("0")},
          {QStringLiteral("mediaTypes"), QStringLiteral("Audio")}};
}

// An empty playlist of the user's.
OrderedJson newPlaylistBody(const QString& name, const QString& userId) {
  return OrderedJson{
      {"Name", jsonOf(name)}, {"Ids", OrderedJson::array()}, {"UserId", jsonOf(userId)}, {"MediaType", "Audio"}};
}

}  // namespace

JellyfinService::JellyfinService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient)
    : MediaBrowserService(std::move(profile), httpClient, jellyfinDialect()) {}

QCoro::Task<PageResult<FolderItem>> JellyfinService::getFolderItems(int page, std::optional<QString>, int pageSize) {
  // The folder pages never ask this kind.
  co_return PageResult<FolderItem>{{}, std::nullopt, page, pageSize};
}

QCoro::Task<QList<Playlist>> JellyfinService::getPlaylists() {
  const auto self = sharedSelf(this);
  auto sending = send(buildRequest(QStringLiteral("GET"), userItemsPath(), playlistListQuery()));
  const HttpResponse answer = co_await sending;
  if (answer.status != 200) {
    co_return QList<Playlist>{};
  }
  co_return playlistsOf(answer.json);
}

QCoro::Task<std::optional<QString>> JellyfinService::createPlaylist(QString name) {
  const auto self = sharedSelf(this);
  HttpRequest request = buildRequest(QStringLiteral("POST"), QStringLiteral("Playlists"));
  request.body = JsonBody(newPlaylistBody(name, userId()));
  auto sending = send(std::move(request));
  const HttpResponse answer = co_await sending;
  if (answer.status != 200) {
    co_return std::nullopt;
  }
  co_return JsonReader(answer.json, "Jellyfin new playlist").optionalText("Id");
}

QCoro::Task<QList<LyricsInfo>> JellyfinService::getLyrics(LyricsQuery) {
  co_return QList<LyricsInfo>{};
}

}  // namespace lirafon
