#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "core/records/artist_entity.h"
#include "ui/library/tools/unorganized_songs_model.h"

class QVBoxLayout;

namespace lirafon {

// The page of the route "/unorganized_detail": the artist's songs whose files sit at another
// folder depth than most of the artist's, each on a card with its creation time and its path,
// with copy (the path), play and details.
class UnorganizedSongsPage : public QWidget {
  Q_OBJECT

 public:
  using PlaySong = std::function<void(QString songId)>;

  // `play` plays a song at once after the current one (the process's playback by default).
  explicit UnorganizedSongsPage(const ArtistEntity& artist, PlaySong play = {},
                                UnorganizedSongsModel::Detection detection = {}, QWidget* parent = nullptr);

  UnorganizedSongsModel& model() { return *model_; }
  // The path of each card, empty for a song without one.
  QStringList cardPaths() const;

  void copyPath(int position);
  void play(int position);
  void openDetails(int position);

 private:
  void rebuild();
  QWidget* buildCard(int position);

  std::unique_ptr<UnorganizedSongsModel> model_;
  PlaySong play_;
  QVBoxLayout* cards_;
};

}  // namespace lirafon
