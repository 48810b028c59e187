#pragma once

#include <QString>

#include <array>
#include <stdexcept>
#include <string_view>

#include "core/text_pair.h"

namespace lirafon {

// Stored enumerations: settings groups and database rows keep a value as its index,
// so the order of every enumerator below is part of the stored data.

enum class AudioQuality { origin, high, standard, low, higher, unknown };
enum class AudioFormat { origin, mp3, aac, opus };
enum class MusicServerType { subsonic, navidrome, jellyfin, emby, audioStation, plex };
enum class PlayMode { all, shuffle, one };
enum class SortType {
  addTimeAsc, addTimeDesc, nameAsc, nameDesc, artistAsc, artistDesc, random, albumAsc, albumDesc,
  starTimeAsc, starTimeDesc, publishTimeAsc, publishTimeDesc, playTimeAsc, playTimeDesc,
  playCountAsc, playCountDesc, ratingDesc, idAsc, idDesc
};
enum class DesktopLyricDisplayType { singleLine, doubleLine, singleLineWithTranslation };
enum class ThemeType { defaultTheme, lightTheme, darkTheme, systemTheme };
enum class MusicControllerStyle { color, blur };
enum class AlbumCoverStyle { circle, square };
enum class HomeSuggestionType { song, album };
enum class TranslationType { none, google, baidu };
enum class TargetLanguage { zhCn, enUs };
enum class DownloadStatus { pending, downloading, paused, failed, completed };

// In-memory enumerations whose order the program follows when it lists their values.

enum class MSExceptionType {
  responseParseError, serverError, invalidUsernameOrPassword, unknown, missingParameter,
  clientVersionTooLow, serverVersionTooLow, unsupportedAuthenticationMethod,
  insufficientPermissions, trialExpired, pleaseSelectPlexServer, notFound, twoFactorRequired
};
// Index 10 exists but is never created; `id` must stay at index 11.
enum class Sort {
  random, recentAdd, productionYear, recentPlay, oftenPlay, title, album, artist, rating, starTime,
  reserved, id
};
enum class ListSortOrder { asc, desc };
enum class NowPlayingTab { recommend, songs, lyrics };
enum class FeedbackType { problem, suggestion, other };
enum class PlayerType { local, dlna };
enum class RateReason { maxBitrate, earliestReleaseDate, loved, inPlaylist, sameAlbumName };

// In-memory enumerations whose order nothing depends on.

enum class CoverType { song, album, artist };
enum class FilterType {
  keyword, stars, favorite, artist, artistName, album, albumName, albumType, decade, fileType,
  folder, maxDuration, multipleVersions
};
enum class AlbumType { live, track, compilation };
enum class PopupMenuType {
  deleteItem, deleteAll, downloadAll, exportPlaylist, importPlaylist, refresh, removeFromSongList,
  rename, sort, suggestionSize
};
enum class LoginState { idle, loading, selectHost, selectPlexServer, otp, success, fail };
enum class LoadingState { loading, success, empty };
enum class DataSourceType { server, custom, none };
enum class ConnectingState { disconnected };
enum class PlayerEventType { playing, position, duration, audioInfo, lyricLine, queue, playableDevices };
enum class OperationType { add };
enum class BackgroundTaskType {
  connectServer, loadHomeData, downloadAudio, getServerStatus, loadingData, loadingSongList,
  loadingFavorite, loadingAlbum, loadingArtist, loadingSong
};
enum class RouteChangedType { didPush, didPop, didRemove, didReplace };

// A stored index that names no value of its enumeration.
class EnumIndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Out of line: GCC 12 warns (-Warray-bounds) about the string building when it is inlined into
// every enumeration's reader.
[[noreturn]] void failEnumIndex(std::string_view type, long long index);

template <typename E>
struct EnumNames;

#define LIRAFON_ENUM_NAMES(E, ...)                                        \
  template <>                                                             \
  struct EnumNames<E> {                                                   \
    static constexpr std::string_view type = #E;                          \
    static constexpr auto values = std::to_array<std::string_view>({__VA_ARGS__}); \
  };

LIRAFON_ENUM_NAMES(AudioQuality, "origin", "high", "standard", "low", "higher", "unknown")
LIRAFON_ENUM_NAMES(AudioFormat, "origin", "mp3", "aac", "opus")
LIRAFON_ENUM_NAMES(MusicServerType, "subsonic", "navidrome", "jellyfin", "emby", "audioStation", "plex")
LIRAFON_ENUM_NAMES(PlayMode, "all", "shuffle", "one")
LIRAFON_ENUM_NAMES(SortType, "addTimeAsc", "addTimeDesc", "nameAsc", "nameDesc", "artistAsc",
                   "artistDesc", "random", "albumAsc", "albumDesc", "starTimeAsc", "starTimeDesc",
                   "publishTimeAsc", "publishTimeDesc", "playTimeAsc", "playTimeDesc",
                   "playCountAsc", "playCountDesc", "ratingDesc", "idAsc", "idDesc")
LIRAFON_ENUM_NAMES(DesktopLyricDisplayType, "singleLine", "doubleLine", "singleLineWithTranslation")
LIRAFON_ENUM_NAMES(ThemeType, "defaultTheme", "lightTheme", "darkTheme", "systemTheme")
LIRAFON_ENUM_NAMES(MusicControllerStyle, "color", "blur")
LIRAFON_ENUM_NAMES(AlbumCoverStyle, "circle", "square")
LIRAFON_ENUM_NAMES(HomeSuggestionType, "song", "album")
LIRAFON_ENUM_NAMES(TranslationType, "none", "google", "baidu")
LIRAFON_ENUM_NAMES(TargetLanguage, "zhCn", "enUs")
LIRAFON_ENUM_NAMES(DownloadStatus, "pending", "downloading", "paused", "failed", "completed")
LIRAFON_ENUM_NAMES(MSExceptionType, "responseParseError", "serverError", "invalidUsernameOrPassword",
                   "unknown", "missingParameter", "clientVersionTooLow", "serverVersionTooLow",
                   "unsupportedAuthenticationMethod", "insufficientPermissions", "trialExpired",
                   "pleaseSelectPlexServer", "notFound", "twoFactorRequired")
LIRAFON_ENUM_NAMES(Sort, "random", "recentAdd", "productionYear", "recentPlay", "oftenPlay", "title",
                   "album", "artist", "rating", "starTime", "reserved", "id")
LIRAFON_ENUM_NAMES(ListSortOrder, "asc", "desc")
LIRAFON_ENUM_NAMES(NowPlayingTab, "recommend", "songs", "lyrics")
LIRAFON_ENUM_NAMES(FeedbackType, "problem", "suggestion", "other")
LIRAFON_ENUM_NAMES(PlayerType, "local", "dlna")
LIRAFON_ENUM_NAMES(RateReason, "maxBitrate", "earliestReleaseDate", "loved", "inPlaylist", "sameAlbumName")
LIRAFON_ENUM_NAMES(CoverType, "song", "album", "artist")
LIRAFON_ENUM_NAMES(FilterType, "keyword", "stars", "favorite", "artist", "artistName", "album",
                   "albumName", "albumType", "decade", "fileType", "folder", "maxDuration",
                   "multipleVersions")
LIRAFON_ENUM_NAMES(AlbumType, "live", "track", "compilation")
LIRAFON_ENUM_NAMES(PopupMenuType, "delete", "deleteAll", "downloadAll", "exportPlaylist",
                   "importPlaylist", "refresh", "removeFromSongList", "rename", "sort", "suggestionSize")
LIRAFON_ENUM_NAMES(LoginState, "idle", "loading", "selectHost", "selectPlexServer", "otp", "success", "fail")
LIRAFON_ENUM_NAMES(LoadingState, "loading", "success", "empty")
LIRAFON_ENUM_NAMES(DataSourceType, "server", "custom", "none")
LIRAFON_ENUM_NAMES(ConnectingState, "disconnected")
LIRAFON_ENUM_NAMES(PlayerEventType, "playing", "position", "duration", "audioInfo", "lyricLine",
                   "queue", "playableDevices")
LIRAFON_ENUM_NAMES(OperationType, "add")
LIRAFON_ENUM_NAMES(BackgroundTaskType, "connectServer", "loadHomeData", "downloadAudio",
                   "getServerStatus", "loadingData", "loadingSongList", "loadingFavorite",
                   "loadingAlbum", "loadingArtist", "loadingSong")
LIRAFON_ENUM_NAMES(RouteChangedType, "didPush", "didPop", "didRemove", "didReplace")

#undef LIRAFON_ENUM_NAMES

template <typename E>
constexpr int enumIndex(E value) {
  return static_cast<int>(value);
}

template <typename E>
constexpr int enumCount() {
  return static_cast<int>(EnumNames<E>::values.size());
}

// The value at a stored index; an index outside the enumeration fails the read.
template <typename E>
E enumFromIndex(long long index) {
  if (index < 0 || index >= enumCount<E>()) {
    failEnumIndex(EnumNames<E>::type, index);
  }
  return static_cast<E>(index);
}

// The value's bare name, e.g. "origin".
template <typename E>
QString enumName(E value) {
  const std::string_view name = EnumNames<E>::values.at(static_cast<size_t>(enumIndex(value)));
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The value's text form for log messages, e.g. "AudioQuality.origin".
template <typename E>
QString enumText(E value) {
  const std::string_view type = EnumNames<E>::type;
  return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())) + '.' + enumName(value);
}

TextPair labelOf(DesktopLyricDisplayType value);
TextPair labelOf(ThemeType value);
TextPair labelOf(HomeSuggestionType value);
TextPair labelOf(AlbumCoverStyle value);
TextPair labelOf(TranslationType value);
TextPair labelOf(TargetLanguage value);
TextPair labelOf(FeedbackType value);
TextPair labelOf(NowPlayingTab value);
TextPair labelOf(BackgroundTaskType value);
// `playlistCount` is the number of playlists holding the song; only `inPlaylist` shows it.
TextPair labelOf(RateReason value, int playlistCount = 0);

}  // namespace lirafon
