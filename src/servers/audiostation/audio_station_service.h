#pragma once

#include <QUrl>

#include "core/records/json_reader.h"
#include "servers/audiostation/quick_connect_info.h"
#include "servers/http_response.h"
#include "servers/music_service.h"

namespace lirafon {

// The MusicService of a Synology DiskStation running Audio Station. Every call names an API
// ("SYNO.AudioStation.Song"), a method and a version, and goes to "webapi/" + the path that
// the server's own API list gives for that API (asked once per service); an operation whose
// API the server does not list gives its empty result without a request. The session lives in
// cookies (and a session id that cover and stream addresses carry); a sign-in may ask for a
// verification code, and a server may be known by its QuickConnect id alone.
//
// Every public coroutine begins with `sharedSelf(this)`; the private ones run only inside them.
// Coroutines take their arguments by value.
class AudioStationService : public MusicService {
 public:
  AudioStationService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient);

  MusicServerType serverType() const override { return MusicServerType::audioStation; }

  QCoro::Task<bool> login() override;
  QCoro::Task<bool> refreshToken() override;
  QCoro::Task<bool> ping(std::optional<QString> host = std::nullopt) override;

  // The path below "webapi/" of `api`, or none when the server does not list it.
  QCoro::Task<std::optional<QString>> apiPath(QString api);

  // Adds the addresses that the QuickConnect directory gives for the credentials' QuickConnect
  // id to the profile's hosts (none without an id), then, with more than one host, makes the
  // first that answers the current one. True when an address answered; never throws.
  QCoro::Task<bool> resolveQuickConnect();
  QCoro::Task<std::optional<QuickConnectInfo>> lookupQuickConnect(QString qcId);
  QCoro::Task<std::optional<QuickConnectInfo>> requestQuickConnectTunnel(QString qcId, QString controlHost);
  // The directory's address, scheme and host (default kQuickConnectDirectory).
  const QUrl& quickConnectDirectory() const { return quickConnectDirectory_; }
  void setQuickConnectDirectory(QUrl directory) { quickConnectDirectory_ = std::move(directory); }

  QCoro::Task<QList<Artist>> getArtists(ArtistQuery query = {}) override;
  QCoro::Task<PageResult<Album>> getAlbums(AlbumQuery query) override;
  QCoro::Task<PageResult<Song>> getAlbumSongs(QString albumId, int pageSize, int page = 1) override;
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
                                                 QList<SortOption> sort = {}) override;
  QCoro::Task<QList<Playlist>> getPlaylists() override;
  QCoro::Task<QList<LyricsInfo>> getLyrics(LyricsQuery query) override;
  QCoro::Task<std::optional<QString>> createPlaylist(QString name) override;
  // `id`: the artist's name, as this server knows artists.
  QCoro::Task<std::optional<Artist>> getArtist(QString id) override;

  QStringList coverUrl(const QString& id, const QString& albumName, const QString& artists,
                       const std::optional<QString>& coverArtId, CoverType type = CoverType::song) override;
  QString streamUrl(const QString& songId, AudioFormat format, const std::optional<QString>& mediaPath,
                    AudioQuality quality) override;

  // One song list request: songs `start` to `end` (exclusive), sorted and filtered.
  struct SongListing {
    int end = 0;
    int start = 0;
    QString sortBy = QStringLiteral("title");
    QString sortDirection = QStringLiteral("ASC");
    std::optional<QString> album;
    std::optional<QString> albumArtist;
    std::optional<QString> keyword;
    std::optional<int> ratingFilter;
  };
  // The answer's "data"; none when the server lists no song API or anything failed (printed
  // to the console).
  QCoro::Task<std::optional<OrderedJson>> listSongs(SongListing listing);
  // The lyric plug-ins' candidates; empty on any failure (printed to the console).
  QCoro::Task<QList<LyricsInfo>> searchLyrics(QString title, QString artist, int limit);

 private:
  struct ApiCall {
    QString api;
    QString method;
    QString version;
    FormFields fields;
    bool post = true;
  };

  HttpRequest apiRequest(const QString& path, const ApiCall& call);
  // The whole answer; none when the server does not list the API.
  QCoro::Task<std::optional<OrderedJson>> callApi(ApiCall call);
  // The answer's "data"; none when the server does not list the API.
  QCoro::Task<std::optional<OrderedJson>> callApiData(ApiCall call);
  QCoro::Task<void> fillApiTable();
  std::optional<QString> knownPath(const QString& api) const;

  HttpRequest signInRequest(const QString& path) const;
  HttpRequest probeRequest(const QString& host);
  QCoro::Task<bool> signIn();
  QCoro::Task<bool> keepAlive();
  void keepSession(const HttpResponse& response, const OrderedJson& answer, std::optional<QString> sentCode);
  void storeProfile();

  QCoro::Task<PageResult<Artist>> artistPage(int page);
  QCoro::Task<QList<Artist>> filteredArtists(std::optional<QString> keyword);
  QCoro::Task<bool> sendPlaylistChange(QString id, PlaylistChanges changes);

  QString mediaBase(const QString& api, const QString& fallbackPath) const;
  QString sessionQuery() const;

  std::optional<OrderedJson> apiTable_;
  QUrl quickConnectDirectory_;
};

}  // namespace lirafon
