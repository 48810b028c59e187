#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/records/audio_info.h"
#include "core/records/song_entity.h"

namespace lirafon {

class ScreenPlayback;
class SongListsNotifier;
struct SongUpdatedEvent;

// Fills the recommend lists of a now-playing view for each new playing song: the server's
// similar songs (online only), then the artist's best-rated songs, one after the other. A load
// whose song no longer plays when it ends leaves the lists alone, so they never show another
// song's recommendations; a request that fails is logged and leaves its list as it was, the
// artist's songs are still asked for after a failed similar-songs request, and the load's end
// ends its loading state. Listed songs follow SongUpdatedEvent.
class SongListsLoader : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSimilarCount = 3;
  static constexpr int kArtistSongsPage = 30;

  struct Sources {
    std::function<bool()> online;
    std::function<bool()> hasServer;
    // Each throws when its request fails.
    std::function<QCoro::Task<QList<SongEntity>>(QString songId)> similarSongs;
    // The first page of the artists' songs, highest rating first.
    std::function<QCoro::Task<QList<SongEntity>>(QString artistIds)> artistSongs;

    static Sources ofProcess();
  };

  // Loads for the song playing now, when one plays.
  SongListsLoader(ScreenPlayback& playback, Sources sources, QObject* parent = nullptr);

  SongListsNotifier& notifier() const { return *notifier_; }
  const std::optional<AudioInfo>& current() const { return current_; }

  void onAudioInfo(const std::optional<AudioInfo>& item);
  void onSongUpdated(const SongUpdatedEvent& event);
  QCoro::Task<void> loadForCurrentSong();

 private:
  bool stillPlaying(const QString& songId) const;

  ScreenPlayback& playback_;
  Sources sources_;
  SongListsNotifier* notifier_;
  std::optional<AudioInfo> current_;
  quint64 latestLoad_ = 0;
};

}  // namespace lirafon
