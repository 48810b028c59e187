/*
 * Every operation here calls unavailable(), which throws, so no result is ever produced. In the
 * coroutines the exception is caught into the returned task and comes out when the caller awaits
 * it. coverUrl and streamUrl are plain functions, so there it comes straight out of the call.
 */
#include "servers/unavailable_kind_service.h"

#include "servers/request_error.h"

namespace lirafon {

// The profile and the client go on to the base class; only the kind is kept here, for serverType()
// and the error text.
UnavailableKindService::UnavailableKindService(MusicServerType kind,
                                               std::shared_ptr<ServerProfile> profile,
                                               HttpClient& httpClient)
    : MusicService(std::move(profile), httpClient), kind_(kind) {}

// The one place that words the error, so a change here reaches every operation.
void UnavailableKindService::unavailable() const {
  throw NotImplementedError(enumName(kind_) +
                            QStringLiteral(" servers are not supported by this build yet"));
}

QCoro::Task<bool> UnavailableKindService::login() {
  unavailable();
  // Not reached, yet needed: a co_return is what makes this body a coroutine. Without it the
  // function would throw at the call, before there is a task to await. The same holds for each
  // task below.
  co_return {};
}

QCoro::Task<bool> UnavailableKindService::refreshToken() {
  unavailable();
  co_return {};
}

QCoro::Task<bool> UnavailableKindService::ping(std::optional<QString>) {
  unavailable();
  co_return {};
}

// Awaiting this throws instead of giving an empty list, so an unsupported kind cannot be mistaken
// for a library without artists.
QCoro::Task<QList<Artist>> UnavailableKindService::getArtists(ArtistQuery) {
  unavailable();
  co_return {};
}

QCoro::Task<PageResult<Album>> UnavailableKindService::getAlbums(AlbumQuery) {
  unavailable();
  co_return {};
}

QCoro::Task<PageResult<Song>> UnavailableKindService::getAlbumSongs(QString, int, int) {
  unavailable();
  co_return {};
}

// An exception, not an empty optional, which a caller could read as a song that was not found.
QCoro::Task<std::optional<Song>> UnavailableKindService::getSong(QString) {
  unavailable();
  co_return {};
}

QCoro::Task<QList<Song>> UnavailableKindService::getSimilarSongs(QString, int) {
  unavailable();
  co_return {};
}

QCoro::Task<ServerSearchResult> UnavailableKindService::search(SearchQuery) {
  unavailable();
  co_return {};
}

QCoro::Task<PageResult<FolderItem>> UnavailableKindService::getFolderItems(int, std::optional<QString>, int) {
  unavailable();
  co_return {};
}

// The ids are ignored and nothing is deleted; the caller gets the exception, not false.
QCoro::Task<bool> UnavailableKindService::deleteItems(QStringList) {
  unavailable();
  co_return {};
}

QCoro::Task<bool> UnavailableKindService::deletePlaylist(QString) {
  unavailable();
  co_return {};
}

QCoro::Task<std::optional<Album>> UnavailableKindService::getAlbum(QString) {
  unavailable();
  co_return {};
}

QCoro::Task<MusicServerInfo> UnavailableKindService::getServerInfo() {
  unavailable();
  co_return {};
}

QCoro::Task<std::optional<Playlist>> UnavailableKindService::getPlaylist(QString) {
  unavailable();
  co_return {};
}

QCoro::Task<bool> UnavailableKindService::updatePlaylist(QString, PlaylistChanges) {
  unavailable();
  co_return {};
}

QCoro::Task<bool> UnavailableKindService::star(StarTarget) {
  unavailable();
  co_return {};
}

QCoro::Task<bool> UnavailableKindService::unstar(StarTarget) {
  unavailable();
  co_return {};
}

QCoro::Task<bool> UnavailableKindService::setRating(int, RatingTarget) {
  unavailable();
  co_return {};
}

QCoro::Task<PageResult<Song>> UnavailableKindService::getSongs(SongQuery) {
  unavailable();
  co_return {};
}

QCoro::Task<PageResult<Song>> UnavailableKindService::getPlaylistSongs(QString, int, int, QList<SortOption>) {
  unavailable();
  co_return {};
}

QCoro::Task<QList<Playlist>> UnavailableKindService::getPlaylists() {
  unavailable();
  co_return {};
}

QCoro::Task<QList<LyricsInfo>> UnavailableKindService::getLyrics(LyricsQuery) {
  unavailable();
  co_return {};
}

QCoro::Task<std::optional<QString>> UnavailableKindService::createPlaylist(QString) {
  unavailable();
  co_return {};
}

QCoro::Task<std::optional<Artist>> UnavailableKindService::getArtist(QString) {
  unavailable();
  co_return {};
}

// Needs no return statement because unavailable() is declared noreturn. A caller that builds cover
// addresses has to expect the exception at the call itself.
QStringList UnavailableKindService::coverUrl(const QString&, const QString&, const QString&,
                                             const std::optional<QString>&, CoverType) {
  unavailable();
}

// Throws at the call like coverUrl, whatever the format or quality asked for.
QString UnavailableKindService::streamUrl(const QString&, AudioFormat, const std::optional<QString>&,
                                         AudioQuality) {
  unavailable();
}

}  // namespace lirafon
