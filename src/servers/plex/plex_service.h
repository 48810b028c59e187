#pragma once

#include <QUrl>

#include <functional>

#include "core/records/plex_section.h"
#include "servers/http_response.h"
#include "servers/music_service.h"
#include "servers/xml_element.h"

namespace lirafon {

// The MusicService of a Plex Media Server. It talks to two parties: the Plex account service,
// which signs the user in and lists the servers of the account, and the media server chosen
// among them, whose addresses become the profile's hosts. Every request carries the account's
// token as "X-Plex-Token" and every answer is XML whatever its root's name. The library lists
// are scoped to the selected music section of the profile.
//
// Every public coroutine begins with `sharedSelf(this)`; the private ones run only inside them.
// Coroutines take their arguments by value. A value that the service or the profile keeps is
// co_returned as a copy: QCoro's promise moves from a co_returned non-const lvalue.
class PlexService : public MusicService {
 public:
  // The account service's base address; the constructor takes another (tests, a deployment of
  // one's own).
  static constexpr const char* kDefaultAccountServiceUrl = "https://plex.tv/";

  PlexService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient,
              QUrl accountServiceUrl = QUrl(QString::fromLatin1(kDefaultAccountServiceUrl)));

  MusicServerType serverType() const override { return MusicServerType::plex; }

  // True when signed in and the profile already has hosts and resources; false when the account
  // lists no server; otherwise (a first sign-in) throws the pleaseSelectPlexServer error after
  // storing the account's servers.
  QCoro::Task<bool> login() override;
  // Signs in again on a client of its own; false without current credentials.
  QCoro::Task<bool> refreshToken() override;
  // Without `host`: signs in when no server is selected, adds the selected server's candidate
  // addresses to the hosts and chooses one that answers.
  QCoro::Task<bool> ping(std::optional<QString> host = std::nullopt) override;

  // The music sections of the server (type "artist"), cached in the profile; `force` asks the
  // server even when the cache is filled.
  QCoro::Task<QList<PlexSection>> loadPlexSections(bool force = false);

  QCoro::Task<QList<Artist>> getArtists(ArtistQuery query = {}) override;
  QCoro::Task<PageResult<Album>> getAlbums(AlbumQuery query) override;
  QCoro::Task<PageResult<Song>> getAlbumSongs(QString albumId, int pageSize, int page = 1) override;
  QCoro::Task<std::optional<Song>> getSong(QString id) override;
  QCoro::Task<QList<Song>> getSimilarSongs(QString id, int count) override;
  QCoro::Task<ServerSearchResult> search(SearchQuery query) override;
  QCoro::Task<void> scrobble(QString id, bool submission, qint64 time) override;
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
  QCoro::Task<std::optional<Artist>> getArtist(QString id) override;

  QStringList coverUrl(const QString& id, const QString& albumName, const QString& artists,
                       const std::optional<QString>& coverArtId, CoverType type = CoverType::song) override;
  QString streamUrl(const QString& songId, AudioFormat format, const std::optional<QString>& mediaPath,
                    AudioQuality quality) override;

  // The agent list is fetched once per service and then kept.
  QCoro::Task<QList<MetadataAgent>> getMetadataAgents() override;
  QCoro::Task<QList<MetadataMatch>> getMetadataMatches(QString agent, QString itemId) override;
  QCoro::Task<bool> applyMetadataMatch(QString guid, QString itemId, QString name) override;

 private:
  ServerCredentials& requiredCredentials() const;
  // A request to the media server's current host + `path`, with the Plex headers and the
  // standard extras; throws without current credentials.
  HttpRequest mediaRequest(const QString& method, const QString& path, QueryItems query = {});
  HttpRequest accountRequest(const QString& method, const QString& path, QueryItems query = {});
  HttpRequest signInRequest();
  QCoro::Task<HttpResponse> send(HttpRequest request);
  QCoro::Task<XmlElement> fetch(HttpRequest request);
  QCoro::Task<XmlElement> get(QString path, QueryItems query = {});
  // The root's first child element of the answer, read; none when the root has no child.
  template <typename T>
  QCoro::Task<std::optional<T>> firstItemOf(HttpRequest request, std::function<T(const XmlElement&)> read);
  // The playlist reader for the current user, who owns what the server lists.
  std::function<Playlist(const XmlElement&)> playlistOf() const;
  // Keeps the user of a sign-in answer and stores its token.
  void keepSignIn(const QByteArray& answer);
  QCoro::Task<bool> selectServerAddress();
  std::optional<QString> selectedSectionKey() const { return profile()->selectedPlexSectionKey; }
  QCoro::Task<QString> machineIdentifier();
  QCoro::Task<void> sendEach(QString method, QStringList paths);
  QCoro::Task<std::optional<LyricsInfo>> fetchLyricStream(QString streamId, LyricsQuery query);
  // The token for a media address built here; none where it would travel in the clear.
  std::optional<QString> tokenFor(const QString& baseUrl) const;
  QString mediaUrl(const QString& path, QueryItems query) const;

  QUrl accountServiceUrl_;
  std::optional<QList<MetadataAgent>> agents_;
};

}  // namespace lirafon
