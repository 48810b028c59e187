#pragma once

#include "servers/jellyfin/media_browser_service.h"

namespace lirafon {

// The MusicService of Jellyfin servers: the MediaBrowser base with Jellyfin's values and its
// own playlist listing and creation. Jellyfin serves no lyrics and no folder listing.
class JellyfinService : public MediaBrowserService {
 public:
  JellyfinService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient);

  QCoro::Task<PageResult<FolderItem>> getFolderItems(int page, std::optional<QString> folderId,
                                                     int pageSize) override;
  QCoro::Task<QList<Playlist>> getPlaylists() override;
  QCoro::Task<std::optional<QString>> createPlaylist(QString name) override;
  QCoro::Task<QList<LyricsInfo>> getLyrics(LyricsQuery query) override;
};

}  // namespace lirafon
