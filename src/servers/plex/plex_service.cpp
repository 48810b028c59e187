/*
 * Turns the program's library calls into HTTP requests to a Plex media server or the Plex account
 * service and turns the XML answers into records. A call builds its request from the current
 * credentials, passes it down through `get`, `fetch` and `send`, and hands the parsed root to a
 * reader, for one item or for every child. Sign-in comes first: it stores the token that later
 * requests carry, then the account's servers, from which an address is chosen. Section loading
 * then settles the selected section key, which the artist, album, song and folder lists need. The
 * profile holds the sections, the selection and the server information between calls. Cover and
 * stream addresses are built as plain strings without sending anything.
 */
#include "servers/plex/plex_service.h"

#include <QDebug>

#include <stdexcept>
#include <vector>

#include "core/registry/random_salt.h"
#include "core/registry/server_registry.h"
#include "servers/auth_data.h"
#include "servers/credential_mask.h"
#include "servers/host_selection.h"
#include "servers/http_client.h"
#include "servers/list_items.h"
#include "servers/plex/plex_account_readers.h"
#include "servers/plex/plex_connection_candidates.h"
#include "servers/plex/plex_list_queries.h"
#include "servers/plex/plex_lyrics.h"
#include "servers/plex/plex_readers.h"
#include "servers/plex/plex_server_readers.h"
#include "servers/plex/plex_token_policy.h"
#include "servers/plex/plex_user.h"
#include "servers/transcode_bit_rate.h"
#include "servers/url_path_segment.h"

namespace lirafon {

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPut = QStringLiteral("PUT");
const QString kPost = QStringLiteral("POST");
const QString kDelete = QStringLiteral("DELETE");
// The token's name where it travels as a query item: in the cover and stream addresses, which are
// bare strings without headers, and in the agent list request, which clears its headers.
const QString kTokenName = QStringLiteral("X-Plex-Token");
const QString kLibraryIdentifier = QStringLiteral("com.plexapp.plugins.library");
// The server picks its transcoding profile by the client platform, and this one's profile
// gives the audio the program asks for.
const QString kTranscodeProfilePlatform = QStringLiteral("iOS");
// `getArtists` steps its start by this number and also asks for pages of this size; the two must
// stay equal, or the walk would skip or repeat artists.
constexpr int kArtistPage = 500;
constexpr int kSessionIdLength = 16;

QueryItem item(const char* name, const QString& value) {
  return {QString::fromLatin1(name), value};
}

// Builds a query without a braced list: GCC 12 miscompiles the array behind an
// initializer_list that lives across a co_await.
template <typename... Items>
QueryItems params(Items... items) {
  return QueryItems{std::move(items)...};
}

// Relative on purpose, like the two paths below: the host address it is appended to already ends
// with "/". Key "3" gives "library/sections/3", to which callers add "/all" or "/folder".
QString sectionPath(const QString& key) {
  return QStringLiteral("library/sections/") + urlPathSegment(key);
}

QString metadataPath(const QString& id) {
  return QStringLiteral("library/metadata/") + urlPathSegment(id);
}

QString playlistPath(const QString& id) {
  return QStringLiteral("playlists/") + urlPathSegment(id);
}

QString libraryUri(const QString& machineIdentifier, const QStringList& ids) {
  return QStringLiteral("server://") + machineIdentifier + QStringLiteral("/") + kLibraryIdentifier +
         QStringLiteral("/library/metadata/") + ids.join(QLatin1Char(','));
}

// A request that would hand the token to an address outside the local network in the clear is
// refused before it is sent.
void refuseTokenExposure(const HttpRequest& request) {
  // Runs in `send` and once more in `refreshToken`, whose request goes out on another client and
  // so does not pass through `send`. The error text shows the address in masked form because it
  // may end up in a log.
  if (exposesPlexToken(request.url)) {
    throw RequestError(RequestErrorKind::unknown, request,
                       QStringLiteral("Plex requests go over plain http only inside the local network: ") +
                           maskedUri(request.url));
  }
}

// Every child of the answer's root through `read`; one that cannot be read is left out
// (ListItems).
template <typename T, typename Read>
ListItems<T> readAll(const XmlElement& root, Read read) {
  ListItems<T> items;
  items.records.reserve(root.children.size());
  for (const XmlElement& child : root.children) {
    // The read is handed over as a callable, so it runs inside `add`, next to the id of the item
    // it belongs to. It may return a T or, as `folderEntryOf` does, an optional one.
    items.add(itemIdOf(child, u"ratingKey"), [&] { return read(child); });
  }
  return items;
}

int totalOf(const XmlElement& root) {
  return static_cast<int>(plexTotalSize(root));
}

// The related hub of artists; none when the artist has no such hub.
std::optional<QList<Artist>> similarArtistsOf(const XmlElement& artist) {
  // The first hub of type "artist" decides. If that hub has no children the result is an empty
  // list, which differs from none: none means that the answer held no artist hub.
  const XmlElement* related = artist.firstChild(u"Related");
  if (related == nullptr) {
    return std::nullopt;
  }
  for (const XmlElement& hub : related->children) {
    if (hub.attribute(u"type") == u"artist") {
      return readAll<Artist>(hub, artistFromPlex).records;
    }
  }
  return std::nullopt;
}

std::optional<PlexSection> selectedAmong(const QList<PlexSection>& sections, const std::optional<QString>& key) {
  // Without a key nothing compares equal, so the result is none, just as for a key that the server
  // no longer lists.
  for (const PlexSection& section : sections) {
    if (section.key == key) {
      return section;
    }
  }
  return std::nullopt;
}

Artist artistWithRelated(const XmlElement& element) {
  // The reader for a single artist's details. The artist lists and the search use plain
  // `artistFromPlex` and leave the similar artists unset by this route.
  Artist artist = artistFromPlex(element);
  artist.similarArtists = similarArtistsOf(element);
  return artist;
}

void appendHub(const XmlElement& hub, ServerSearchResult& result) {
  const std::optional<QString> type = hub.attribute(u"type");
  // Appends instead of assigning, so two hubs of the same type add up in the order they arrive.
  // Hubs of any other type, or of none, are passed over.
  if (type == u"track") {
    result.songs.append(readAll<Song>(hub, songFromPlex).records);
  } else if (type == u"album") {
    result.albums.append(readAll<Album>(hub, albumFromPlex).records);
  } else if (type == u"artist") {
    result.artists.append(readAll<Artist>(hub, artistFromPlex).records);
  }
}

// A folder listing's entry: a folder (no type), a track, or none for anything else.
std::optional<FolderItem> folderEntryOf(const XmlElement& entry) {
  const std::optional<QString> type = entry.attribute(u"type");
  // The missing type has to be tested before `*type` is read below, and it carries meaning: it is
  // what marks a folder.
  if (!type) {
    return folderFromPlex(entry);
  }
  if (*type == u"track") {
    return songFromPlex(entry);
  }
  return std::nullopt;
}

}  // namespace

PlexService::PlexService(std::shared_ptr<ServerProfile> profile, HttpClient& httpClient, QUrl accountServiceUrl)
    : MusicService(std::move(profile), httpClient), accountServiceUrl_(std::move(accountServiceUrl)) {}

// ---- requests

ServerCredentials& PlexService::requiredCredentials() const {
  // Returned by reference so that `keepSignIn` can write the new token and user into the current
  // credentials themselves. In a coroutine the exception reaches the caller at its `co_await`.
  ServerCredentials* credentials = currentCredentials();
  if (credentials == nullptr) {
    throw std::runtime_error("Plex request without current credentials");
  }
  return *credentials;
}

HttpRequest PlexService::mediaRequest(const QString& method, const QString& path, QueryItems query) {
  // Called for its exception alone: without credentials no request is built at all.
  requiredCredentials();
  HttpRequest request = serverRequest(path, std::move(query));
  request.method = method;
  request.responseType = ResponseType::plain;
  return request;
}

HttpRequest PlexService::accountRequest(const QString& method, const QString& path, QueryItems query) {
  HttpRequest request = mediaRequest(method, path, std::move(query));
  request.url = accountServiceUrl_.resolved(QUrl(path));
  return request;
}

HttpRequest PlexService::signInRequest() {
  HttpRequest request = accountRequest(kPost, QStringLiteral("api/v2/users/signin"));
  request.body = JsonBody(buildLoginBody(requiredCredentials(), MusicServerType::plex));
  // Only the kind: a refused sign-in is the user's to correct, not a token to refresh.
  request.extras = RequestExtras{};
  request.extras.type = enumName(MusicServerType::plex);
  return request;
}

QCoro::Task<HttpResponse> PlexService::send(HttpRequest request) {
  // Checked inside the coroutine and before the client sees the request, so a refusal surfaces
  // where the caller awaits and nothing has been sent by then. New calls should go through here,
  // not straight to `httpClient()`.
  refuseTokenExposure(request);
  auto sending = httpClient().send(std::move(request));
  co_return co_await sending;
}

QCoro::Task<XmlElement> PlexService::fetch(HttpRequest request) {
  auto sending = send(std::move(request));
  const HttpResponse response = co_await sending;
  co_return readPlexAnswer(response.body);
}

QCoro::Task<XmlElement> PlexService::get(QString path, QueryItems query) {
  auto fetching = fetch(mediaRequest(kGet, path, std::move(query)));
  co_return co_await fetching;
}

// For answers that describe one item. Unlike in `readAll`, an exception from `read` is not
// absorbed here but goes on to the caller. The reader is taken by value so that it lives in the
// coroutine's frame until the answer has arrived.
template <typename T>
QCoro::Task<std::optional<T>> PlexService::firstItemOf(HttpRequest request, std::function<T(const XmlElement&)> read) {
  auto fetching = fetch(std::move(request));
  const XmlElement root = co_await fetching;
  if (root.children.isEmpty()) {
    co_return std::nullopt;
  }
  co_return read(root.children.first());
}

QCoro::Task<void> PlexService::sendEach(QString method, QStringList paths) {
  // One request after another, each awaited before the next is built. The first failure ends the
  // loop: if the second of three deletions throws, the first has been carried out and the third is
  // not requested. An empty list sends nothing.
  for (const QString& path : paths) {
    auto sending = send(mediaRequest(method, path));
    co_await sending;
  }
}

// ---- sign-in and server choice

void PlexService::keepSignIn(const QByteArray& answer) {
  // The answer is parsed before the credentials are touched, so one that cannot be read leaves the
  // old token and user in place.
  PlexUser user = plexUserFromXml(readPlexAnswer(answer));
  ServerCredentials& credentials = requiredCredentials();
  credentials.token = user.authToken;
  // A verification code is good for one sign-in: once it worked, it is not kept.
  credentials.otpCode.reset();
  // Moved last, since the token is copied out of `user` above.
  credentials.plexUser = std::move(user);
  // A profile may have no registry. Listeners are told after all the fields are set, so they do
  // not see the new token beside the old user.
  if (const ServerRegistry* registry = profile()->registry()) {
    registry->notifyChanged();
  }
}

QCoro::Task<bool> PlexService::login() {
  // Holds the service for as long as the coroutine is suspended, even if its other owners let go
  // meanwhile; the name is not used again, but removing the line would leave `this` unprotected
  // across each `co_await`.
  const auto self = sharedSelf(this);
  auto signingIn = send(signInRequest());
  const HttpResponse signedIn = co_await signingIn;
  keepSignIn(signedIn.body);
  // A repeated sign-in just renews the token: the known servers stay and the account is not asked
  // for them again.
  if (!profile()->hosts().isEmpty() && profile()->plexResources) {
    co_return true;
  }
  // Built after `keepSignIn`, so that it carries the token just received. It is kept as a named
  // value and copied into `send` because the error thrown at the end refers to it as well.
  const HttpRequest listing = accountRequest(
      kGet, QStringLiteral("api/v2/resources"),
      params(item("includeHttps", QStringLiteral("1")), item("includeRelay", QStringLiteral("1"))));
  auto fetchingResources = send(listing);
  const HttpResponse resources = co_await fetchingResources;
  QList<PlexResource> servers = plexServerResources(readPlexAnswer(resources.body));
  // Leaves before anything is stored, so the resources and the selection in the profile stay as
  // they were.
  if (servers.isEmpty()) {
    co_return false;
  }
  // A first choice in advance, so that a server is selected even before the user answers; a name
  // chosen earlier is kept. It has to come before the move below, which empties `servers`.
  if (!profile()->selectedPlexResourceName) {
    profile()->selectedPlexResourceName = servers.first().name;
  }
  profile()->plexResources = std::move(servers);
  // The user chooses the server: the caller lists the resources on this error. It carries no
  // answer, which holds the resources' access tokens.
  RequestError choose(RequestErrorKind::unknown, listing, displayTextOf(MSExceptionType::pleaseSelectPlexServer));
  choose.errorInfo = MSErrorInfo(MSExceptionType::pleaseSelectPlexServer);
  throw choose;
}

QCoro::Task<bool> PlexService::refreshToken() {
  const auto self = sharedSelf(this);
  // Tested here because `signInRequest` would throw without credentials, whereas a refresh that
  // cannot run is reported as false.
  if (currentCredentials() == nullptr) {
    co_return false;
  }
  HttpRequest signIn = signInRequest();
  // Clears the kind as well, which `signInRequest` had set for the ordinary path.
  signIn.extras = RequestExtras{};
  refuseTokenExposure(signIn);
  // A client of its own: the refresh runs inside the server client's token refresh, whose
  // chain must not see this sign-in; with its timeouts, so that a stalled account service
  // cannot hold the refreshes queued behind it.
  HttpClient plain;
  plain.setConnectTimeout(httpClient().connectTimeout());
  plain.setTransferTimeout(httpClient().transferTimeout());
  auto signingIn = plain.send(std::move(signIn));
  const HttpResponse signedIn = co_await signingIn;
  keepSignIn(signedIn.body);
  co_return true;
}

QCoro::Task<bool> PlexService::ping(std::optional<QString> host) {
  const auto self = sharedSelf(this);
  if (!host) {
    auto selecting = selectServerAddress();
    co_return co_await selecting;
  }
  try {
    // The request is built for the current host and then pointed at the address under test, which
    // keeps the usual headers. Any standard exception counts as no answer, including missing
    // credentials and an address refused by `refuseTokenExposure`. This branch does not mark the
    // service as connected.
    HttpRequest probe = mediaRequest(kGet, QString());
    probe.url = QUrl(*host);
    auto probing = send(std::move(probe));
    co_await probing;
  } catch (const std::exception&) {
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> PlexService::selectServerAddress() {
  if (!profile()->selectedPlexResource()) {
    // On a first sign-in `login` throws the error that asks for a server, yet by then it has
    // stored the resources and preselected the first one. The exception is therefore just logged,
    // and the second lookup below decides: it can find a server after a failed `login`, and finds
    // none when the sign-in itself was refused.
    try {
      auto signingIn = login();
      co_await signingIn;
    } catch (const std::exception& error) {
      qDebug().noquote() << QStringLiteral("loginError: ") + QString::fromUtf8(error.what());
    }
  }
  const std::optional<PlexResource> resource = profile()->selectedPlexResource();
  if (!resource) {
    co_return false;
  }
  QList<HostInfo> candidates;
  for (const QString& url : plexConnectionCandidates(*resource)) {
    candidates.append(HostInfo{url, false});
  }
  profile()->addHostsIfAbsent(candidates);
  auto selecting = selectHost(sharedSelf(this), QString());
  const std::optional<QString> chosen = co_await selecting;
  if (!chosen) {
    co_return false;
  }
  // Reached when an address has been chosen; the earlier exits leave the connection state
  // untouched.
  setConnected(true);
  co_return true;
}

// ---- sections and server information

QCoro::Task<QList<PlexSection>> PlexService::loadPlexSections(bool force) {
  const auto self = sharedSelf(this);
  // A cached empty list counts as not loaded, so a server that had no music section is asked again
  // at the next call.
  if (!force && profile()->plexSections && !profile()->plexSections->isEmpty()) {
    co_return QList<PlexSection>(*profile()->plexSections);
  }
  auto fetching = get(QStringLiteral("library/sections"));
  const XmlElement root = co_await fetching;
  QList<PlexSection> sections;
  // Tracks whether the section selected so far is still among those the server lists.
  bool selectedListed = false;
  for (const XmlElement* directory : root.childrenNamed(u"Directory")) {
    if (directory->attribute(u"type") != u"artist") {
      continue;
    }
    PlexSection section = plexSectionFromXml(*directory);
    selectedListed = selectedListed || section.key == selectedSectionKey();
    sections.append(std::move(section));
  }
  // An answer without music sections changes neither the cache nor the selection; what an earlier
  // load stored remains in the profile.
  if (sections.isEmpty()) {
    co_return sections;
  }
  profile()->plexSections = sections;
  // Falls back to the first section when nothing was selected or the selected one is gone. With
  // "2" selected and "5" and "7" listed the key becomes "5"; with "7" selected it stays "7".
  if (!selectedListed) {
    profile()->selectedPlexSectionKey = sections.first().key;
  }
  if (const ServerRegistry* registry = profile()->registry()) {
    registry->notifyChanged();
  }
  co_return sections;
}

QCoro::Task<MusicServerInfo> PlexService::getServerInfo() {
  const auto self = sharedSelf(this);
  // The empty path asks for the server's root document.
  auto fetchingRoot = get(QString());
  const XmlElement root = co_await fetchingRoot;
  PlexServerInfo plexInfo = plexServerInfoFromXml(root);
  // Forced, because the scan state comes from the section records and a cached one would show an
  // old state. It must finish before the selected key is read below, since loading may replace
  // that key.
  auto loading = loadPlexSections(true);
  const QList<PlexSection> sections = co_await loading;
  ScanStatus scan;
  if (const std::optional<PlexSection> selected = selectedAmong(sections, selectedSectionKey())) {
    scan.scanning = selected->refreshing;
    scan.lastScan = selected->scannedAt;
    // Needs a second look at the section because the section record does not supply the track
    // count used here. Without a selected section this request is skipped and `scan` keeps its
    // defaults.
    auto counting = get(sectionPath(selected->key) + QStringLiteral("/all"), plexTrackCountQuery());
    const XmlElement tracks = co_await counting;
    scan.count = plexTotalSize(tracks);
  }
  MusicServerInfo info;
  info.status = QStringLiteral("ok");
  info.type = QStringLiteral("Plex Media Server");
  info.serverVersion = plexInfo.version;
  info.scanStatus = scan;
  info.plexServerInfo = std::move(plexInfo);
  // Stored as well as returned: `machineIdentifier` reads it from the profile.
  profile()->info = info;
  co_return info;
}

QCoro::Task<QString> PlexService::machineIdentifier() {
  // Asks the server when the profile has no Plex information yet. The result of `getServerInfo` is
  // dropped, because that call has filled `profile()->info` by the time it returns; if it fails,
  // its exception passes through and the line below is not reached.
  if (!profile()->info || !profile()->info->plexServerInfo) {
    auto reading = getServerInfo();
    co_await reading;
  }
  co_return QString(profile()->info->plexServerInfo->machineIdentifier);
}

// ---- library reads

QCoro::Task<QList<Artist>> PlexService::getArtists(ArtistQuery query) {
  const auto self = sharedSelf(this);
  // Awaited for its side effect: on a new profile this is what selects a section.
  auto loading = loadPlexSections();
  co_await loading;
  QList<Artist> artists;
  const std::optional<QString> key = selectedSectionKey();
  if (!key) {
    co_return artists;
  }
  // Every page must arrive: a list that lost a page would pass for the whole library.
  std::optional<QString> previousFirst;
  // Goes on until a page comes back empty. With 1200 artists the starts are 0, 500, 1000 and 1500,
  // and the fourth answer ends the loop. A failed page throws out of the whole call, so no partial
  // list is returned.
  for (qint64 start = 0;; start += kArtistPage) {
    auto paging = get(sectionPath(*key) + QStringLiteral("/all"), plexArtistPageQuery(query, start, kArtistPage));
    const XmlElement page = co_await paging;
    if (page.children.isEmpty()) {
      break;
    }
    // A server that ignores the container start would list its first page for ever.
    const std::optional<QString> first = page.children.first().attribute(u"ratingKey");
    // The test on `start` matters when the first child has no ratingKey: on the first round that
    // would equal the still unset `previousFirst` and end the walk at once. The check also comes
    // before the append, so a repeated page is not added twice.
    if (start > 0 && first == previousFirst) {
      break;
    }
    previousFirst = first;
    artists.append(readAll<Artist>(page, artistFromPlex).records);
  }
  co_return artists;
}

QCoro::Task<PageResult<Album>> PlexService::getAlbums(AlbumQuery query) {
  const auto self = sharedSelf(this);
  auto loading = loadPlexSections();
  co_await loading;
  const std::optional<QString> key = selectedSectionKey();
  if (!key) {
    co_return PageResult<Album>{{}, std::nullopt, 1, query.pageSize};
  }
  auto fetching = get(sectionPath(*key) + QStringLiteral("/all"), plexAlbumListQuery(query));
  const XmlElement root = co_await fetching;
  // The total is taken from the answer's root, since the records here are one page of the list.
  co_return readAll<Album>(root, albumFromPlex).page(totalOf(root), query.page, query.pageSize);
}

QCoro::Task<PageResult<Song>> PlexService::getSongs(SongQuery query) {
  const auto self = sharedSelf(this);
  auto loading = loadPlexSections();
  co_await loading;
  const std::optional<QString> key = selectedSectionKey();
  if (!key) {
    co_return PageResult<Song>{{}, std::nullopt, query.page, query.pageSize};
  }
  auto fetching = get(sectionPath(*key) + QStringLiteral("/all"), plexSongListQuery(query));
  const XmlElement root = co_await fetching;
  co_return readAll<Song>(root, songFromPlex).page(totalOf(root), query.page, query.pageSize);
}

QCoro::Task<PageResult<Song>> PlexService::getAlbumSongs(QString albumId, int, int) {
  const auto self = sharedSelf(this);
  auto fetching = get(metadataPath(albumId) + QStringLiteral("/children"),
                      params(item("excludeAllLeaves", QStringLiteral("1"))));
  const XmlElement root = co_await fetching;
  // The album comes whole whatever page is asked.
  co_return readAll<Song>(root, songFromPlex).page(totalOf(root), 1, 0);
}

QCoro::Task<std::optional<Song>> PlexService::getSong(QString id) {
  const auto self = sharedSelf(this);
  auto fetching = firstItemOf<Song>(mediaRequest(kGet, metadataPath(id), plexItemDetailsQuery()), songFromPlex);
  co_return co_await fetching;
}

QCoro::Task<std::optional<Album>> PlexService::getAlbum(QString id) {
  const auto self = sharedSelf(this);
  auto fetching = firstItemOf<Album>(mediaRequest(kGet, metadataPath(id), plexAlbumDetailsQuery()), albumFromPlex);
  co_return co_await fetching;
}

QCoro::Task<std::optional<Artist>> PlexService::getArtist(QString id) {
  const auto self = sharedSelf(this);
  auto fetching = firstItemOf<Artist>(mediaRequest(kGet, metadataPath(id), plexAlbumDetailsQuery()), artistWithRelated);
  co_return co_await fetching;
}

// Completes at once without a request. Similar artists are a separate matter and come with
// `getArtist`.
QCoro::Task<QList<Song>> PlexService::getSimilarSongs(QString, int) {
  co_return QList<Song>{};
}

QCoro::Task<ServerSearchResult> PlexService::search(SearchQuery query) {
  const auto self = sharedSelf(this);
  auto fetching = get(QStringLiteral("hubs/search"),
                      params(item("query", query.keyword), item("searchTypes", QStringLiteral("artist,album,track")),
                             item("limit", QStringLiteral("100")), item("includeExternalMedia", QStringLiteral("1")),
                             item("includeCollections", QStringLiteral("1"))));
  const XmlElement root = co_await fetching;
  ServerSearchResult result;
  for (const XmlElement& hub : root.children) {
    appendHub(hub, result);
  }
  co_return result;
}

QCoro::Task<PageResult<FolderItem>> PlexService::getFolderItems(int page, std::optional<QString> folderId,
                                                                int pageSize) {
  const auto self = sharedSelf(this);
  // Does not load the sections first, unlike the artist, album and song lists: it relies on a
  // selection already in the profile and otherwise answers an empty page with a total of 0.
  const std::optional<QString> key = selectedSectionKey();
  if (!key) {
    co_return PageResult<FolderItem>{{}, 0, page, pageSize};
  }
  auto fetching = get(sectionPath(*key) + QStringLiteral("/folder"), plexFolderQuery(page, folderId, pageSize));
  const XmlElement root = co_await fetching;
  co_return readAll<FolderItem>(root, folderEntryOf).page(totalOf(root), page, pageSize);
}

// ---- plays, deletion, ratings

QCoro::Task<void> PlexService::scrobble(QString id, bool, qint64) {
  const auto self = sharedSelf(this);
  // A GET although it changes the play state on the server. The answer's body is not read; a
  // failure shows as an exception.
  auto sending = send(mediaRequest(kGet, QStringLiteral(":/scrobble"),
                                   params(item("key", id), item("identifier", kLibraryIdentifier))));
  co_await sending;
}

QCoro::Task<bool> PlexService::deleteItems(QStringList ids) {
  const auto self = sharedSelf(this);
  QStringList paths;
  for (const QString& id : ids) {
    paths.append(metadataPath(id));
  }
  // Failure is reported by exception and not by false, and items deleted before the failing one
  // stay deleted.
  auto deleting = sendEach(kDelete, paths);
  co_await deleting;
  co_return true;
}

QCoro::Task<bool> PlexService::star(StarTarget target) {
  const auto self = sharedSelf(this);
  // A star is stored as the highest rating used here, 10, and its removal as 0, in the same place
  // as `setRating` writes. Starring an item rated 6 thus overwrites the 6, and unstarring does not
  // bring it back.
  auto rating = setRating(10, RatingTarget{target.id, target.albumId, target.artistId});
  co_return co_await rating;
}

QCoro::Task<bool> PlexService::unstar(StarTarget target) {
  const auto self = sharedSelf(this);
  auto rating = setRating(0, RatingTarget{target.id, target.albumId, target.artistId});
  co_return co_await rating;
}

QCoro::Task<bool> PlexService::setRating(int rating, RatingTarget target) {
  const auto self = sharedSelf(this);
  // One item is rated per call, the most specific one named: song before album before artist. With
  // album "41" and artist "7" but no song the key is "41".
  const QString key = target.songId.value_or(target.albumId.value_or(target.artistId.value_or(QString())));
  auto sending = send(mediaRequest(kPut, QStringLiteral(":/rate"),
                                   params(item("key", key), item("identifier", kLibraryIdentifier),
                                          item("rating", QString::number(rating)))));
  co_await sending;
  co_return true;
}

// ---- playlists

std::function<Playlist(const XmlElement&)> PlexService::playlistOf() const {
  // Copies the user name into the reader, which may run after a suspension, when the current
  // credentials could be different ones.
  return [owner = requiredCredentials().username](const XmlElement& element) {
    return playlistFromPlex(element, owner);
  };
}

QCoro::Task<QList<Playlist>> PlexService::getPlaylists() {
  const auto self = sharedSelf(this);
  auto fetching = get(QStringLiteral("playlists"), params(item("playlistType", QStringLiteral("audio"))));
  const XmlElement root = co_await fetching;
  co_return readAll<Playlist>(root, playlistOf()).records;
}

QCoro::Task<std::optional<Playlist>> PlexService::getPlaylist(QString id) {
  const auto self = sharedSelf(this);
  auto fetching = firstItemOf<Playlist>(mediaRequest(kGet, playlistPath(id)), playlistOf());
  co_return co_await fetching;
}

QCoro::Task<PageResult<Song>> PlexService::getPlaylistSongs(QString playlistId, int page, int pageSize,
                                                            QList<SortOption>) {
  const auto self = sharedSelf(this);
  QueryItems query = params(item("type", QStringLiteral("track")));
  // Pages count from 1, while the server wants an offset: page 3 of 50 starts at 100. The cast
  // comes before the multiplication so that a large page number does not overflow int. The sort
  // argument is not sent.
  query.append(plexPageQuery(static_cast<qint64>(pageSize) * (page - 1), pageSize));
  auto fetching = get(playlistPath(playlistId) + QStringLiteral("/items"), std::move(query));
  const XmlElement root = co_await fetching;
  co_return readAll<Song>(root, songFromPlex).page(totalOf(root), page, pageSize);
}

QCoro::Task<std::optional<QString>> PlexService::createPlaylist(QString name) {
  const auto self = sharedSelf(this);
  auto identifying = machineIdentifier();
  const QString machine = co_await identifying;
  auto creating = firstItemOf<Playlist>(
      mediaRequest(kPost, QStringLiteral("playlists"),
                   params(item("type", QStringLiteral("audio")), item("title", name), item("smart", QStringLiteral("0")),
                          item("uri", libraryUri(machine, QStringList())))),
      playlistOf());
  const std::optional<Playlist> created = co_await creating;
  // None when the answer holds no playlist, and also when the playlist read from it has no id.
  co_return created ? created->id : std::nullopt;
}

QCoro::Task<bool> PlexService::deletePlaylist(QString id) {
  const auto self = sharedSelf(this);
  auto deleting = send(mediaRequest(kDelete, playlistPath(id)));
  co_await deleting;
  co_return true;
}

QCoro::Task<bool> PlexService::updatePlaylist(QString id, PlaylistChanges changes) {
  const auto self = sharedSelf(this);
  const QString path = playlistPath(id);
  // One edit per call: additions win over removals, removals over a rename.
  if (!changes.addSongIds.isEmpty()) {
    auto identifying = machineIdentifier();
    const QString machine = co_await identifying;
    auto adding = send(mediaRequest(kPut, path + QStringLiteral("/items"),
                                    params(item("uri", libraryUri(machine, changes.addSongIds)))));
    co_await adding;
  } else if (changes.removeEntries.isEmpty()) {
    // When there is nothing to add, remove or rename, no request is sent and the result is still
    // true.
    if (changes.name) {
      auto renaming = send(mediaRequest(kPut, path, params(item("title", *changes.name))));
      co_await renaming;
    }
  } else {
    QStringList paths;
    // Each value becomes its own path and its own DELETE, for example "playlists/9/items/31", and
    // they run in order through `sendEach`. These name entries of the playlist, not songs.
    for (const QString& entry : changes.removeEntries) {
      paths.append(path + QStringLiteral("/items/") + urlPathSegment(entry));
    }
    auto removing = sendEach(kDelete, paths);
    co_await removing;
  }
  co_return true;
}

// ---- lyrics

QCoro::Task<QList<LyricsInfo>> PlexService::getLyrics(LyricsQuery query) {
  const auto self = sharedSelf(this);
  // Without a media source id the track names no lyric stream: it has no server lyrics, and the
  // lyric lookup goes on to the user's own lyric service.
  if (!query.mediaSourceId) {
    co_return QList<LyricsInfo>{};
  }
  QStringList streamIds = query.mediaSourceId->split(QLatin1Char(','));
  // The part before the first comma is not a stream id: "a,101,102" leaves 101 and 102. `split`
  // returns at least one part even for an empty string, so there is something to remove.
  streamIds.removeFirst();
  // The streams are fetched all at once; the candidates keep the order of the ids.
  std::vector<QCoro::Task<std::optional<LyricsInfo>>> fetches;
  for (const QString& streamId : streamIds) {
    // A QCoro task starts running when it is called, so this loop launches every request and the
    // next one merely collects the results. Each fetch deals with its own errors, so one bad
    // stream does not cost the others.
    fetches.push_back(fetchLyricStream(streamId, query));
  }
  QList<LyricsInfo> candidates;
  for (auto& fetching : fetches) {
    std::optional<LyricsInfo> lyrics = co_await fetching;
    if (lyrics) {
      candidates.append(std::move(*lyrics));
    }
  }
  co_return candidates;
}

QCoro::Task<std::optional<LyricsInfo>> PlexService::fetchLyricStream(QString streamId, LyricsQuery query) {
  const auto self = sharedSelf(this);
  // Stays none both when the request or the parsing fails and when the answer has no children, so
  // `getLyrics` simply skips this stream.
  std::optional<LyricsInfo> lyrics;
  try {
    auto fetching = get(QStringLiteral("library/streams/") + urlPathSegment(streamId),
                        params(item("format", QStringLiteral("xml"))));
    const XmlElement root = co_await fetching;
    if (!root.children.isEmpty()) {
      const XmlElement& element = root.children.first();
      lyrics = LyricsInfo{query.title, query.artist, streamId,
                          element.attribute(u"provider").value_or(QStringLiteral("plex")), plexLyricLinesToLrc(element)};
    }
  } catch (const std::exception& error) {
    qDebug().noquote() << QStringLiteral("lyricError: ") + QString::fromUtf8(error.what());
  }
  co_return lyrics;
}

// ---- metadata matching

QCoro::Task<QList<MetadataAgent>> PlexService::getMetadataAgents() {
  const auto self = sharedSelf(this);
  if (agents_) {
    co_return QList<MetadataAgent>(*agents_);
  }
  // The agent list takes the token in its query and no Plex headers; a resend after a token
  // refresh renews that member.
  HttpRequest request = mediaRequest(kGet, QStringLiteral("system/agents/com.plexapp.agents.none/config/8"));
  request.headers = {};
  request.extras.authHeaderNames = {};
  request.query = params(QueryItem{kTokenName, requiredCredentials().token.value_or(QString())});
  // The callback travels with the request, so it holds the service weakly and does not prolong its
  // life. It looks the token up when it is called, not when it is made, which is how a resend gets
  // the renewed one. Inside, `alive` keeps the service while the credentials pointer is in use.
  std::weak_ptr<MusicService> weak = weak_from_this();
  request.extras.currentAuth = [weak] {
    const auto alive = weak.lock();
    const ServerCredentials* credentials = alive ? alive->currentCredentials() : nullptr;
    if (credentials == nullptr) {
      return RequestAuth{};
    }
    return RequestAuth{{}, {QueryItem{QStringLiteral("X-Plex-Token"), credentials->token.value_or(QString())}}};
  };
  auto fetching = fetch(std::move(request));
  const XmlElement root = co_await fetching;
  // Assigned after the answer has been read, so a failed attempt caches nothing and the next call
  // tries again.
  agents_ = usablePlexAgents(root);
  co_return QList<MetadataAgent>(*agents_);
}

QCoro::Task<QList<MetadataMatch>> PlexService::getMetadataMatches(QString agent, QString itemId) {
  const auto self = sharedSelf(this);
  auto fetching = get(metadataPath(itemId) + QStringLiteral("/matches"),
                      params(item("manual", QStringLiteral("0")), item("agent", agent)));
  const XmlElement root = co_await fetching;
  co_return readAll<MetadataMatch>(root, metadataMatchFromPlex).records;
}

QCoro::Task<bool> PlexService::applyMetadataMatch(QString guid, QString itemId, QString name) {
  const auto self = sharedSelf(this);
  auto sending = send(mediaRequest(kPut, metadataPath(itemId) + QStringLiteral("/match"),
                                   params(item("name", name), item("guid", guid))));
  const HttpResponse response = co_await sending;
  // Stricter than the other changing calls, which answer true for whatever `send` lets through:
  // here a 204 would count as not applied.
  co_return response.status == 200;
}

// ---- media addresses

std::optional<QString> PlexService::tokenFor(const QString& baseUrl) const {
  // None means that the token is withheld for this address, while an empty string means that the
  // credentials hold no token. Callers add the query item in the second case and leave it out in
  // the first.
  const QString token = requiredCredentials().token.value_or(QString());
  if (exposesPlexToken(QUrl(baseUrl))) {
    return std::nullopt;
  }
  return token;
}

QString PlexService::mediaUrl(const QString& path, QueryItems query) const {
  // Joined as text, so `path` must not start with "/". The result is fully percent-encoded because
  // it leaves as a plain string for others to open.
  return withQuery(QUrl(currentHostUrl() + path), query).toString(QUrl::FullyEncoded);
}

QStringList PlexService::coverUrl(const QString&, const QString&, const QString&,
                                  const std::optional<QString>& coverArtId, CoverType) {
  if (!coverArtId) {
    // One empty address, not an empty list, so a caller can take the first element.
    return {QString()};
  }
  const std::optional<QString> token = tokenFor(currentHostUrl());
  QueryItems query{item("width", QStringLiteral("600")), item("height", QStringLiteral("600")),
                   item("minSize", QStringLiteral("1")), item("upscale", QStringLiteral("1"))};
  if (token) {
    // The server fetches the image itself and needs the token for it too.
    query.append(item("url", *coverArtId + QStringLiteral("?X-Plex-Token=") + *token));
    query.append(QueryItem{kTokenName, *token});
  } else {
    query.append(item("url", *coverArtId));
  }
  return {mediaUrl(QStringLiteral("photo/:/transcode"), std::move(query))};
}

QString PlexService::streamUrl(const QString& songId, AudioFormat, const std::optional<QString>& mediaPath,
                               AudioQuality quality) {
  const std::optional<QString> token = tokenFor(currentHostUrl());
  QueryItems tokenQuery;
  if (token) {
    tokenQuery.append(QueryItem{kTokenName, *token});
  }
  // The original file is addressed directly by its part key, the text before the first comma
  // without its leading slash: "/library/parts/8/file.flac,101" becomes
  // "library/parts/8/file.flac". Every other quality goes through the transcoder and needs no part
  // key.
  if (quality == AudioQuality::origin) {
    if (!mediaPath || mediaPath->isEmpty()) {
      throw std::invalid_argument("a Plex file address needs the track's part key");
    }
    // The part key is a server path ("/library/parts/…"); the base already ends with "/".
    const QString partKey = mediaPath->section(QLatin1Char(','), 0, 0).mid(1);
    tokenQuery.append(item("X-Plex-Platform", kClientPlatform));
    return mediaUrl(partKey, std::move(tokenQuery));
  }
  // This path keeps its leading slash because it is a query value read by the server, not
  // something appended to the base address. A quality without a bit rate is sent as 0. The session
  // is random, so two calls for the same song give different addresses and the result cannot serve
  // as a cache key.
  QueryItems query{item("path", QStringLiteral("/library/metadata/") + songId),
                   item("directPlay", QStringLiteral("0")), item("musicBitrate", QString::number(transcodeKilobitsOf(quality).value_or(0))),
                   item("session", randomSalt(kSessionIdLength))};
  query.append(tokenQuery);
  query.append(item("X-Plex-Platform", kTranscodeProfilePlatform));
  return mediaUrl(QStringLiteral("music/:/transcode/universal/start"), std::move(query));
}

}  // namespace lirafon
