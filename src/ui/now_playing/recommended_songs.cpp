#include "ui/now_playing/recommended_songs.h"

#include "app/notifiers/song_lists_notifier.h"
#include "core/text_pair.h"

namespace lirafon {

QList<RecommendSection> recommendSections(const SongListsNotifier& notifier,
                                          std::optional<MusicServerType> serverKind) {
  QList<RecommendSection> sections;
  const auto section = [&notifier](const QString& title, QList<SongEntity> songs) {
    return RecommendSection{title, songs.isEmpty() && notifier.loading(), std::move(songs)};
  };
  if (serverKind != MusicServerType::audioStation) {
    sections << section(tr2("相似歌曲", "Similar Songs"), notifier.similarSongs());
  }
  sections << section(tr2("热门歌曲", "Hot Songs"), notifier.artistSongs().mid(0, kHotSongsShown));
  return sections;
}

bool isQueued(const RecommendedSongsPlayback& playback, const SongEntity& song) {
  return playback.queuedIds && song.id && playback.queuedIds().contains(*song.id);
}

void playNext(SongListsNotifier& notifier, const RecommendedSongsPlayback& playback, SongEntity song) {
  const int index = playback.currentIndex ? playback.currentIndex().value_or(0) : 0;
  if (!song.localSong && song.id) {
    LocalSong state;
    state.id = *song.id;
    song.localSong = state;
    if (playback.saveLocalSongState) {
      playback.saveLocalSongState(state);
    }
  }
  if (playback.insertIntoQueue) {
    playback.insertIntoQueue(index + 1, song.toAudioInfo());
  }
  notifier.notify();
}

QCoro::Task<void> playRecommendedSong(QPointer<SongListsNotifier> notifier, RecommendedSongsPlayback playback,
                                      SongEntity song) {
  if (notifier && !isQueued(playback, song)) {
    playNext(*notifier, playback, song);
  }
  if (playback.playSongById && song.id) {
    playback.playSongById(*song.id);
  }
  if (playback.play) {
    auto playing = playback.play();
    co_await playing;
  }
}

}  // namespace lirafon
