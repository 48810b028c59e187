#include "ui/library/tools/unorganized_songs_model.h"

#include <QPointer>

#include <stdexcept>

#include "library/artist_songs.h"
#include "library/server_read.h"
#include "library/unorganized_songs.h"

namespace lirafon {

UnorganizedSongsModel::UnorganizedSongsModel(std::optional<QString> artistId, Detection detection, QObject* parent)
    : QObject(parent),
      artistId_(std::move(artistId)),
      detection_(detection ? std::move(detection) : Detection(findUnorganizedSongs)) {
  logLoadFailure(QStringLiteral("findUnorganizedSongs"), load());
}

QCoro::Task<void> UnorganizedSongsModel::load() {
  const QPointer<UnorganizedSongsModel> self(this);
  if (!artistId_) {
    throw std::invalid_argument("the unorganized songs page has an artist without id");
  }
  const Detection detection = detection_;
  auto reading = everySongOfArtist(*artistId_);
  const QList<SongEntity> artistSongs = co_await reading;
  auto finding = detection(artistSongs);
  QList<SongEntity> unorganized = co_await finding;
  if (!self) {
    co_return;
  }
  self->songs_ = std::move(unorganized);
  emit self->changed();
}

}  // namespace lirafon
