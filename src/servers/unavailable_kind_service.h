/*
 * Lets an unsupported kind be held and called through the MusicService interface like any other.
 * The overrides share one private function that throws, and the constructor's kind supplies the
 * name in its message. serverType() is the one override that answers normally.
 */
#pragma once

#include "servers/music_service.h"

namespace lirafon {

// The service of a kind this build does not carry yet: every operation of its own fails with
// NotImplementedError naming the kind, before any request; the interface's defaults stay.
class UnavailableKindService : public MusicService {
 public:
  // Building the service does not throw; the failure waits until an operation is used.
  UnavailableKindService(MusicServerType kind, std::shared_ptr<ServerProfile> profile,
                         HttpClient& httpClient);

  // Works without the exception, so callers can still ask which kind they hold.
  MusicServerType serverType() const override { return kind_; }

  // From here to getArtist the overrides return tasks, and the exception reaches whoever awaits
  // them. A task that is dropped without being awaited does not show it.
  QCoro::Task<bool> login() override;
  QCoro::Task<bool> refreshToken() override;
  QCoro::Task<bool> ping(std::optional<QString> host) override;
  QCoro::Task<QList<Artist>> getArtists(ArtistQuery query) override;
  QCoro::Task<PageResult<Album>> getAlbums(AlbumQuery query) override;
  QCoro::Task<PageResult<Song>> getAlbumSongs(QString albumId, int pageSize, int page) override;
  QCoro::Task<std::optional<Song>> getSong(QString id) override;
  QCoro::Task<QList<Song>> getSimilarSongs(QString id, int count) override;
  QCoro::Task<ServerSearchResult> search(SearchQuery query) override;
  QCoro::Task<PageResult<FolderItem>> getFolderItems(int page, std::optional<QString> folderId,
                                                     int pageSize) override;
  QCoro::Task<bool> deleteItems(QStringList ids) override;
  QCoro::Task<bool> deletePlaylist(QString id) override;
  QCoro::Task<std::optional<Album>> getAlbum(QString id) override;
  QCoro::Task<MusicServerInfo> getServerInfo() override;
  QCoro::Task<std::optional<Playlist>> getPlaylist(QString id) override;
  QCoro::Task<bool> updatePlaylist(QString id, PlaylistChanges changes) override;
  QCoro::Task<bool> star(StarTarget target) override;
  QCoro::Task<bool> unstar(StarTarget target) override;
  QCoro::Task<bool> setRating(int rating, RatingTarget target) override;
  QCoro::Task<PageResult<Song>> getSongs(SongQuery query) override;
  QCoro::Task<PageResult<Song>> getPlaylistSongs(QString playlistId, int page, int pageSize,
                                                 QList<SortOption> sort) override;
  QCoro::Task<QList<Playlist>> getPlaylists() override;
  QCoro::Task<QList<LyricsInfo>> getLyrics(LyricsQuery query) override;
  QCoro::Task<std::optional<QString>> createPlaylist(QString name) override;
  QCoro::Task<std::optional<Artist>> getArtist(QString id) override;
  // This and streamUrl return values directly, so a handler has to enclose the call, as there is
  // no await to throw later.
  QStringList coverUrl(const QString& id, const QString& albumName, const QString& artists,
                       const std::optional<QString>& coverArtId, CoverType type) override;
  QString streamUrl(const QString& songId, AudioFormat format,
                    const std::optional<QString>& mediaPath, AudioQuality quality) override;

 private:
  // The attribute lets coverUrl and streamUrl end with this call and no return value. It also
  // binds the body: it must throw on every path, since returning from a noreturn function is
  // undefined behaviour.
  [[noreturn]] void unavailable() const;

  // Set once in the constructor and not changed afterwards.
  MusicServerType kind_;
};

}  // namespace lirafon
