#pragma once

#include "servers/jellyfin/media_browser_service.h"

namespace lirafon {

// The MusicService of Emby servers: the MediaBrowser base with Emby's values, playlists read
// per music library, lyrics from a song's subtitle stream and the server's folder listing.
class EmbyService : public MediaBrowserService {
 public:
  EmbyService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient);

  QCoro::Task<PageResult<FolderItem>> getFolderItems(int page, std::optional<QString> folderId,
                                                     int pageSize) override;
  QCoro::Task<QList<Playlist>> getPlaylists() override;
  QCoro::Task<std::optional<QString>> createPlaylist(QString name) override;
  QCoro::Task<QList<LyricsInfo>> getLyrics(LyricsQuery query) override;

  // The ids of the user's libraries of collection type "music", in order; none for an answer
  // other than 200.
  QCoro::Task<QStringList> musicLibraryIds();

 private:
  HttpRequest lyricsRequest(const QString& songId, const QString& mediaSourceId);
};

}  // namespace lirafon
