/*
 * Reads one artist's songs in a single unpaged request: it returns early without a current
 * service, otherwise passes an artist filter and the rating order to `songs` and keeps only the
 * page's items.
 */
#include "library/artist_songs.h"

#include "library/song_repository.h"
#include "servers/server_manager.h"

namespace lirafon {

QCoro::Task<QList<SongEntity>> everySongOfArtist(QString artistId) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    co_return QList<SongEntity>();
  }
  SongsOptions options;
  options.sortTypes = {SortType::ratingDesc};
  options.filters = {ListFilter{FilterType::artist, std::move(artistId)}};
  auto reading = songs(service, 0, options);
  const PageResult<SongEntity> page = co_await reading;
  co_return page.items;
}

}  // namespace lirafon
