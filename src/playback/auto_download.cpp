/*
 * Walks the configured download sources one after another, reads the songs of each from the
 * current server and hands them to the download queue. Server, quality and source list are fixed
 * at the start of a run, while sort orders are read again for each source.
 */
#include "playback/auto_download.h"

#include <exception>

#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/sort_type_settings.h"
#include "core/settings/transform_settings.h"
#include "library/playlist_repository.h"
#include "library/song_repository.h"
#include "playback/download_queue.h"
#include "servers/network_type.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

constexpr int kFrequentSongs = 20;

// Holding the service by shared_ptr keeps it alive across the awaits, even if the current server
// changes meanwhile.
QCoro::Task<QList<SongEntity>> songsOfSource(std::shared_ptr<MusicService> service, QString source) {
  const SortTypeSettings& sorts = appSettings().sortTypeSettings();
  if (source == QLatin1String("starred_music")) {
    SongsOptions options{.sortTypes = {sorts.starredSongSortType}, .filters = {ListFilter{FilterType::favorite, true}}};
    auto reading = songs(service, 0, options);
    const PageResult<SongEntity> page = co_await reading;
    co_return page.items;
  }
  if (source == QLatin1String("frequently_song")) {
    auto reading = songs(service, kFrequentSongs, SongsOptions{.sortTypes = {SortType::playCountDesc}});
    const PageResult<SongEntity> page = co_await reading;
    co_return page.items;
  }
  // Whatever is not one of the two names above is taken as a playlist: "song_list=42" reads
  // playlist "42".
  auto reading = songsInPlaylist(service, playlistIdOfSource(source), QString(), 0, sorts.songListSongSortType);
  const PageResult<SongEntity> page = co_await reading;
  co_return page.items;
}

}  // namespace

QString playlistIdOfSource(const QString& source) {
  // Without a "=", lastIndexOf gives -1, so mid starts at 0 and returns the whole text.
  return source.mid(source.lastIndexOf(QLatin1Char('=')) + 1);
}

QCoro::Task<void> autoDownloadSongs() {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    co_return;
  }
  // Checked once, before the loop: a switch to mobile later in the run does not stop the remaining
  // sources.
  if (currentNetworkType() == NetworkType::mobile) {
    logWarning(QStringLiteral("当前为移动网络，跳过自动下载"));
    co_return;
  }
  const TransformSettings& transform = appSettings().transformSettings();
  const AudioQuality quality = transform.autoDownloadAudioQuality;
  // A copy, so a settings change during an await cannot disturb the list being iterated; an unset
  // list means no sources.
  const QStringList sources = transform.autoDownloadSongTypes.value_or(QStringList());
  for (const QString& source : sources) {
    // The try sits inside the loop so that one failing source is logged and the next still gets
    // its turn. Awaiting the queueing before going on keeps the songs in source order.
    try {
      auto reading = songsOfSource(service, source);
      const QList<SongEntity> found = co_await reading;
      auto queueing = DownloadQueue::instance().enqueueDownloads(found, quality);
      co_await queueing;
    } catch (const std::exception& error) {
      logError(QStringLiteral("自动下载失败：") + source + QStringLiteral("：") + QString::fromUtf8(error.what()));
    }
  }
}

}  // namespace lirafon
