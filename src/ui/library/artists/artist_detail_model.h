#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/records/artist_entity.h"
#include "core/records/page_colors.h"
#include "library/album_artist_repository.h"
#include "library/song_repository.h"
#include "servers/metadata_agent.h"

namespace lirafon {

class MusicService;

// The data of the artist page and its server operations: the artist (its counts, biography,
// rating and favourite mark filled in place), the page colours, the server's metadata agents
// (Plex), whether an update runs, and whether the artist's songs hold duplicates or unorganized
// files. Creating it starts `load`. Every coroutine checks the model after each wait, so nothing
// (no match poll in particular) runs on once the page has closed.
class ArtistDetailModel : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kMatchPollPause{1000};
  static constexpr int kMatchPolls = 3;

  using SongsRead =
      std::function<QCoro::Task<PageResult<SongEntity>>(std::shared_ptr<MusicService>, int pageSize, SongsOptions)>;
  using AlbumsRead = std::function<QCoro::Task<PageResult<AlbumEntity>>(std::shared_ptr<MusicService>, AlbumsOptions)>;
  using ArtistRead = std::function<QCoro::Task<std::optional<ArtistEntity>>(std::shared_ptr<MusicService>, QString id,
                                                                            std::optional<QString> name)>;
  using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

  struct Sources {
    // `songs`, `albumsExt`, `artistDetailExt` and a timer by default.
    SongsRead songs;
    AlbumsRead albums;
    ArtistRead artistDetail;
    Wait wait;
  };

  ArtistDetailModel(ArtistEntity artist, PageColors colors, Sources sources = {}, QObject* parent = nullptr);

  const ArtistEntity& artist() const { return artist_; }
  const PageColors& colors() const { return colors_; }
  const QList<MetadataAgent>& matchAgents() const { return matchAgents_; }
  bool busy() const { return busy_; }
  bool hasDuplicates() const { return hasDuplicates_; }
  bool hasUnorganized() const { return hasUnorganized_; }
  // The load started at creation has ended.
  bool loaded() const { return loaded_; }

  QCoro::Task<void> load();
  QCoro::Task<QList<SongEntity>> loadAllSongs();
  QCoro::Task<void> loadMatchAgents();
  QCoro::Task<void> completeBiography();
  // A rating in stars (halves allowed) when `star` is none, else the favourite mark set (true)
  // or removed (false). One update at a time; a failed one puts the rating shown before back.
  QCoro::Task<void> updateArtist(double value, std::optional<bool> star, std::optional<QString> successText = {},
                                 std::optional<QString> failureText = {});
  // The best-scored match of the agent applied, then up to three looks, a second apart, for the
  // biography it brings; true once one shows.
  QCoro::Task<bool> autoMatch(QString agentIdentifier);
  // Pushes the duplicate detection (true) or the unorganized songs page of the artist.
  void openDetection(bool duplicates) const;

 signals:
  void changed();

 private:
  QCoro::Task<bool> sendUpdate(std::shared_ptr<MusicService> service, int points, std::optional<bool> star);
  QCoro::Task<void> keepLocally(std::shared_ptr<MusicService> service, std::optional<qint64> rating,
                                std::optional<bool> star);
  SongsOptions songsOfArtist() const;
  void announce();

  ArtistEntity artist_;
  PageColors colors_;
  Sources sources_;
  QList<MetadataAgent> matchAgents_;
  bool busy_ = false;
  bool hasDuplicates_ = false;
  bool hasUnorganized_ = false;
  bool loaded_ = false;
};

}  // namespace lirafon
