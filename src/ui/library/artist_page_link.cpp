#include "ui/library/artist_page_link.h"

#include <QVariantMap>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/appearance_notifier.h"
#include "core/logger.h"
#include "core/records/artist_entity.h"
#include "core/records/page_colors.h"
#include "core/text_pair.h"
#include "library/album_artist_repository.h"
#include "library/song_store.h"
#include "servers/server_manager.h"
#include "ui/common/cover_source.h"
#include "ui/common/page_colors_extraction.h"
#include "ui/common/page_host.h"
#include "ui/common/toasts.h"
#include "ui/library/song_list_playback.h"

namespace lirafon {

namespace {

void addToQuery(QVariantMap& query, const TextMap& values) {
  for (const auto& [key, value] : values) {
    if (value) {
      query.insert(key, *value);
    }
  }
}

bool darkAppearance() {
  AppNotifiers* notifiers = appNotifiers();
  return notifiers != nullptr && notifiers->get<AppearanceNotifier>().isDark();
}

// The colours of the artist's picture, when the cover lookup has one.
QCoro::Task<PageColors> artistColours(ArtistEntity artist) {
  PageColors colours;
  colours.isDark = darkAppearance();
  const CoverFetcher& fetch = coverFetcher();
  if (!fetch) {
    co_return colours;
  }
  std::optional<QString> file;
  try {
    auto fetching = fetch(CoverSource{CoverType::artist, artist.id.value_or(QString()),
                                      artist.artistImageUrl.value_or(QString()), QString(), artist.name});
    file = co_await fetching;
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("歌手图片获取失败：") + QString::fromUtf8(error.what()));
  }
  if (!file) {
    co_return colours;
  }
  auto extracting = extractPageColors(colours, *file);
  co_return co_await extracting;
}

}  // namespace

QCoro::Task<void> openArtistPage(std::optional<QString> songId) {
  const QString id = songId.value_or(songListPlayback().currentSongId());
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (id.isEmpty() || !service) {
    logWarning(QStringLiteral("当前歌曲不存在，禁止跳转歌手页面"));
    co_return;
  }
  auto finding = findSongById(id);
  const std::optional<SongEntity> song = co_await finding;
  if (!song) {
    logWarning(QStringLiteral("找不到当前歌曲，禁止跳转歌手页面"));
    co_return;
  }
  const bool byAlbumArtist = !song->albumArtists.isEmpty();
  const QStringList& names = byAlbumArtist ? song->albumArtists : song->artists;
  const QStringList& ids = byAlbumArtist ? song->albumArtistIds : song->artistIds;
  std::optional<ArtistEntity> artist;
  try {
    const LoadingToastGuard loading;
    auto reading = artistDetailExt(service, ids.value(0), names.value(0));
    artist = co_await reading;
  } catch (const std::exception& error) {
    logError(QStringLiteral("artistDetailExt error: ") + QString::fromUtf8(error.what()));
  }
  if (!artist) {
    showErrorToast(tr2("未查询到歌手信息", "Failed to get artist info"));
    co_return;
  }
  auto colouring = artistColours(*artist);
  const PageColors colours = co_await colouring;
  QVariantMap query;
  addToQuery(query, artist->toStringMap());
  addToQuery(query, colours.toMap());
  if (PageHost* host = PageHost::current()) {
    host->push(QStringLiteral("/artist_info"), query);
  }
}

}  // namespace lirafon
