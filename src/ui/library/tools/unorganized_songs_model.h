#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/records/song_entity.h"

namespace lirafon {

// The unorganized songs of one artist: creating the model starts its one load, every song of
// the artist (highest rating first) through the detection; `changed` once they are there. It
// does not reload by itself: the page loads again when it is opened again.
class UnorganizedSongsModel : public QObject {
  Q_OBJECT

 public:
  using Detection = std::function<QCoro::Task<QList<SongEntity>>(QList<SongEntity>)>;

  // `artistId`: the id of the page's artist; without one nothing is loaded and the failure
  // logged.
  explicit UnorganizedSongsModel(std::optional<QString> artistId, Detection detection = {}, QObject* parent = nullptr);

  const QList<SongEntity>& songs() const { return songs_; }
  QCoro::Task<void> load();

 signals:
  void changed();

 private:
  std::optional<QString> artistId_;
  Detection detection_;
  QList<SongEntity> songs_;
};

}  // namespace lirafon
