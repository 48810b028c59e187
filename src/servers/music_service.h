#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/records/album.h"
#include "core/records/artist.h"
#include "core/records/lyrics_info.h"
#include "core/records/music_server_info.h"
#include "core/records/playlist.h"
#include "core/records/song.h"
#include "core/registry/server_profile.h"
#include "servers/http_request.h"
#include "servers/metadata_agent.h"
#include "servers/metadata_match.h"
#include "servers/page_result.h"
#include "servers/server_folder.h"
#include "servers/server_search_result.h"
#include "servers/sort_option.h"

namespace lirafon {

class HttpClient;

// Named arguments of the list operations; an omitted optional is none.
struct ArtistQuery {
  std::optional<QString> keyword;
  std::optional<double> minRating;
  bool starredOnly = false;
};

struct AlbumQuery {
  int pageSize = 0;
  int page = 1;
  QList<SortOption> sort;
  std::optional<QString> keyword;
  std::optional<double> minRating;
  QList<int> years;
  // Audio Station: the artist's name.
  std::optional<QString> artistId;
  bool starredOnly = false;
};

struct SongQuery {
  int pageSize = 0;
  int page = 1;
  QList<SortOption> sort;
  std::optional<QString> keyword;
  bool starredOnly = false;
  std::optional<double> minRating;
  std::optional<QString> fileType;
  // The sort asks for random order.
  bool random = false;
  QList<int> years;
  // Audio Station: the album's and the artist's names.
  std::optional<QString> albumId;
  std::optional<QString> artistId;
};

struct SearchQuery {
  QString keyword;
  // A kind that takes counts then asks for 500 of each.
  bool all = false;
  int songOffset = 0;
  int songCount = 20;
  int albumCount = 20;
  int artistCount = 20;
};

struct PlaylistChanges {
  QStringList addSongIds;
  // The `removeId`s of the entries to remove (Audio Station: first position and count).
  QStringList removeEntries;
  std::optional<QString> name;
};

// Callers give exactly one.
struct StarTarget {
  std::optional<QString> id;
  std::optional<QString> albumId;
  std::optional<QString> artistId;
};

struct RatingTarget {
  std::optional<QString> songId;
  std::optional<QString> albumId;
  std::optional<QString> artistId;
};

struct LyricsQuery {
  QString artist;
  int limit = 1;
  std::optional<QString> mediaSourceId;
  std::optional<QString> songId;
  QString title;
};

// The client of one configured server. The rest of the program holds only this interface and
// reads `serverType` where behaviour differs by kind. Every operation but coverUrl and
// streamUrl is asynchronous; failures are thrown (RequestError, or NotImplementedError for an
// operation the kind does not carry, before any request).
//
// A service is owned by shared pointers (the ServerManager's among them), and each of its
// coroutines keeps it alive for its whole run: see sharedSelf.
class MusicService : public std::enable_shared_from_this<MusicService> {
 public:
  MusicService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient);
  MusicService(const MusicService&) = delete;
  MusicService& operator=(const MusicService&) = delete;
  virtual ~MusicService() = default;

  virtual MusicServerType serverType() const = 0;

  virtual QCoro::Task<bool> login() = 0;
  // The "tokenRefresh" request extra runs this.
  virtual QCoro::Task<bool> refreshToken() = 0;
  // With `host`: one request to that address, true when it answered, false on any failure;
  // `connected` is not touched. Without: checks the current host, signing in or failing over
  // as the kind needs.
  virtual QCoro::Task<bool> ping(std::optional<QString> host = std::nullopt) = 0;

  virtual QCoro::Task<QList<Artist>> getArtists(ArtistQuery query = {}) = 0;
  virtual QCoro::Task<PageResult<Album>> getAlbums(AlbumQuery query) = 0;
  // `pageSize` 0 asks for the whole album.
  virtual QCoro::Task<PageResult<Song>> getAlbumSongs(QString albumId, int pageSize, int page = 1) = 0;
  virtual QCoro::Task<std::optional<Song>> getSong(QString id) = 0;
  virtual QCoro::Task<QList<Song>> getSimilarSongs(QString id, int count) = 0;
  virtual QCoro::Task<ServerSearchResult> search(SearchQuery query) = 0;
  // `time`: the moment of the play in milliseconds since the epoch. Default: sends nothing.
  virtual QCoro::Task<void> scrobble(QString id, bool submission, qint64 time);
  // `folderId` none: the top level.
  virtual QCoro::Task<PageResult<FolderItem>> getFolderItems(int page, std::optional<QString> folderId,
                                                             int pageSize) = 0;
  virtual QCoro::Task<bool> deleteItems(QStringList ids) = 0;
  virtual QCoro::Task<bool> deletePlaylist(QString id) = 0;
  virtual QCoro::Task<std::optional<Album>> getAlbum(QString id) = 0;
  virtual QCoro::Task<MusicServerInfo> getServerInfo() = 0;
  virtual QCoro::Task<std::optional<Playlist>> getPlaylist(QString id) = 0;
  virtual QCoro::Task<bool> updatePlaylist(QString id, PlaylistChanges changes) = 0;
  virtual QCoro::Task<bool> star(StarTarget target) = 0;
  virtual QCoro::Task<bool> unstar(StarTarget target) = 0;
  // `rating` in the kind's own scale (10 for Jellyfin, Emby and Plex, else 5).
  virtual QCoro::Task<bool> setRating(int rating, RatingTarget target) = 0;
  virtual QCoro::Task<PageResult<Song>> getSongs(SongQuery query) = 0;
  virtual QCoro::Task<PageResult<Song>> getPlaylistSongs(QString playlistId, int page, int pageSize,
                                                         QList<SortOption> sort = {}) = 0;
  virtual QCoro::Task<QList<Playlist>> getPlaylists() = 0;
  virtual QCoro::Task<QList<LyricsInfo>> getLyrics(LyricsQuery query) = 0;
  // Creates an empty playlist; the new playlist's id, or none.
  virtual QCoro::Task<std::optional<QString>> createPlaylist(QString name) = 0;
  virtual QCoro::Task<std::optional<Artist>> getArtist(QString id) = 0;

  // Candidate image addresses, to be tried in order.
  virtual QStringList coverUrl(const QString& id, const QString& albumName, const QString& artists,
                               const std::optional<QString>& coverArtId,
                               CoverType type = CoverType::song) = 0;
  // The address to fetch the audio from.
  virtual QString streamUrl(const QString& songId, AudioFormat format,
                            const std::optional<QString>& mediaPath, AudioQuality quality) = 0;

  // Defaults: empty lists and false, at once.
  virtual QCoro::Task<QList<MetadataAgent>> getMetadataAgents();
  virtual QCoro::Task<QList<MetadataMatch>> getMetadataMatches(QString agent, QString itemId);
  virtual QCoro::Task<bool> applyMetadataMatch(QString guid, QString itemId, QString name);

  // False only where the kind cannot list songs directly (Subsonic in legacy authentication).
  virtual bool supportsSongListing() const { return true; }

  // The authentication every request of the kind carries, from the current credentials: the
  // kind's authentication headers, and the query members of kinds that authenticate in the
  // query. Empty without credentials.
  virtual RequestAuth currentAuth() const;

  bool isDirectMode() const { return profile_->directMode; }
  // The address in use, or the empty text when the profile has no host. Ends with "/".
  QString currentHostUrl() const;
  ServerCredentials* currentCredentials() const { return profile_->currentCredentials(); }

  // The request extras of this service: "type" and "tokenRefresh" (see ServerManager).
  RequestExtras buildRequestExtras();
  // A request of this service to the current host + `path`, with the kind's authentication
  // headers (when there are credentials) and the request extras.
  HttpRequest serverRequest(const QString& path, QueryItems query = {});

  // Set once the service reached its server; the keep-alive pass pings only such services.
  bool connected() const { return connected_; }
  const std::shared_ptr<ServerProfile>& profile() const { return profile_; }
  // The client every request of the service goes through.
  HttpClient& httpClient() const { return *httpClient_; }
  // The index in the profile's hosts of the address in use (see currentHostUrl).
  int currentHostIndex() const { return currentHostIndex_; }
  // Fail-over and the address settings choose the address in use.
  void setCurrentHostIndex(int index) { currentHostIndex_ = index; }
  // When the kind's sign-in token expires; none when unknown or without a token.
  std::optional<QDateTime> tokenExpiry() const { return tokenExpiry_; }

 protected:
  void setConnected(bool connected) { connected_ = connected; }
  void setTokenExpiry(std::optional<QDateTime> expiry) { tokenExpiry_ = std::move(expiry); }

  // The first statement of every coroutine of a kind, before it can suspend:
  // `const auto self = sharedSelf(this);`. The service then stays alive for the whole run even
  // when the ServerManager drops it meanwhile (its profile replaced), so the fields it writes
  // after an await are still its own.
  template <typename Kind>
  static std::shared_ptr<Kind> sharedSelf(Kind* service) {
    return std::static_pointer_cast<Kind>(service->shared_from_this());
  }

  // Throws the error of an operation the kind does not carry.
  [[noreturn]] static void notImplemented();

 private:
  bool connected_ = false;
  std::shared_ptr<ServerProfile> profile_;
  HttpClient* httpClient_;
  int currentHostIndex_ = 0;
  std::optional<QDateTime> tokenExpiry_;
};

}  // namespace lirafon
