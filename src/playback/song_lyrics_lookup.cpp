#include "playback/song_lyrics_lookup.h"

#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "core/text_format.h"
#include "library/song_repository.h"
#include "servers/customapi/custom_lyrics.h"
#include "servers/music_service.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

bool hasLyric(const QList<LyricsInfo>& candidates) {
  return !candidates.isEmpty() && !isNullOrBlank(candidates.first().lyric);
}

struct LyricSearch {
  std::shared_ptr<MusicService> service;
  SongEntity song;
  QString title;
  QString artist;
  int limit;
};

QCoro::Task<QList<LyricsInfo>> serverLyrics(LyricSearch search) {
  LyricsQuery query{search.artist, search.limit, search.song.mediaSourceId, search.song.id, search.title};
  auto asking = search.service->getLyrics(std::move(query));
  co_return co_await asking;
}

QCoro::Task<QList<LyricsInfo>> customLyrics(LyricSearch search) {
  const CustomApiSettings& settings = appSettings().customApiSettings();
  CustomLyricsQuery query;
  query.album = search.song.album;
  query.artist = search.artist;
  query.authorization = settings.authentication;
  query.durationSeconds = search.song.duration;
  query.limit = search.limit;
  query.path = search.song.path;
  query.title = search.title;
  query.serviceUrl = settings.lyricUrl.value_or(QString());
  auto asking = fetchCustomLyrics(std::move(query));
  co_return co_await asking;
}

}  // namespace

QCoro::Task<SongLyrics> fetchSongLyrics(SongEntity song, SongLyricsOptions options) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service || !isOnline()) {
    co_return SongLyrics{};
  }
  const std::optional<QString>& lyricUrl = appSettings().customApiSettings().lyricUrl;
  const bool hasCustomService = lyricUrl && !isNullOrBlank(*lyricUrl);
  if (hasCustomService && options.source == DataSourceType::none) {
    co_return SongLyrics{};
  }
  const bool preferServer = appSettings().customApiSettings().preferServerApi;
  const DataSourceType source = !hasCustomService ? DataSourceType::server
                                                  : options.source.value_or(preferServer ? DataSourceType::server
                                                                                         : DataSourceType::custom);
  auto refreshing = refreshSongDetail(std::move(song));
  const SongEntity refreshed = co_await refreshing;
  const LyricSearch search{service, refreshed, options.title.value_or(refreshed.title),
                           options.artist.value_or(refreshed.artists.join(QLatin1Char('/'))), options.limit};
  if (source == DataSourceType::server) {
    auto fromServer = serverLyrics(search);
    const QList<LyricsInfo> found = co_await fromServer;
    if (!hasLyric(found) && hasCustomService) {
      auto fromCustom = customLyrics(search);
      QList<LyricsInfo> custom = co_await fromCustom;
      co_return SongLyrics{DataSourceType::custom, std::move(custom)};
    }
    co_return SongLyrics{DataSourceType::server, found};
  }
  auto fromCustom = customLyrics(search);
  const QList<LyricsInfo> custom = co_await fromCustom;
  if (hasLyric(custom)) {
    co_return SongLyrics{DataSourceType::custom, custom};
  }
  auto fromServer = serverLyrics(search);
  QList<LyricsInfo> found = co_await fromServer;
  co_return SongLyrics{DataSourceType::server, std::move(found)};
}

}  // namespace lirafon
