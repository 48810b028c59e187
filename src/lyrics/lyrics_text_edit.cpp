#include "lyrics/lyrics_text_edit.h"

#include "core/text_format.h"
#include "library/song_store.h"
#include "lyric_text/lyric_offset.h"
#include "lyric_text/translation_separation.h"
#include "playback/playback_controller.h"

namespace lirafon {

namespace {

// The song's local state as stored, or a new one of the id.
QCoro::Task<LocalSong> localStateOf(QString songId) {
  auto finding = findLocalSongState(songId);
  const std::optional<LocalSong> stored = co_await finding;
  if (stored) {
    co_return *stored;
  }
  LocalSong fresh;
  fresh.id = songId;
  co_return fresh;
}

}  // namespace

QString baseLyricsText(const SongEntity& song) {
  if (song.localSong && song.localSong->savedLyrics) {
    return *song.localSong->savedLyrics;
  }
  return song.lyric.value_or(QString());
}

QString shownLyricsText(const std::optional<SongEntity>& song, const LyricsTextView& view,
                        const QString& translatedText) {
  if (!song) {
    return QString();
  }
  QString text = baseLyricsText(*song);
  if (view.translated && !isNullOrBlank(translatedText)) {
    text = translatedText;
  }
  if (view.offsetApplied) {
    text = applyLyricOffset(text, song->localSong ? song->localSong->lyricOffset.value_or(0) : 0);
  }
  return view.separated ? separateTranslation(text) : text;
}

QCoro::Task<void> saveLyricsText(QString songId, QString text, bool clearOffset) {
  auto reading = localStateOf(songId);
  LocalSong state = co_await reading;
  if (clearOffset) {
    state.lyricOffset.reset();
  }
  state.savedLyrics = text;
  auto saving = saveLocalSongState(state);
  co_await saving;
}

void applySavedTextToQueue(PlaybackController& controller, const QString& songId, const QString& text, bool clearOffset) {
  controller.replaceLyricsOf(songId, text, clearOffset ? std::optional<qint64>(0) : std::nullopt);
}

}  // namespace lirafon
