#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/records/song_entity.h"
#include "lyrics/lyric_translator.h"
#include "lyrics/lyrics_text_edit.h"
#include "lyrics/translate_lyrics.h"

namespace lirafon {

struct LyricsTextServices {
  // The song by id through the current server, with its local state; none without one.
  std::function<QCoro::Task<std::optional<SongEntity>>(QString id)> findSong;
  // `saveLyricsText`.
  std::function<QCoro::Task<void>(QString songId, QString text, bool clearOffset)> saveText;
  // `applySavedTextToQueue` on the process's controller, once the text is stored.
  std::function<void(const QString& songId, const QString& text, bool clearOffset)> applyToQueue;
  // The translator the custom API settings choose now; none when none is configured.
  std::function<std::shared_ptr<LyricTranslator>()> translator;

  static LyricsTextServices ofProcess();
};

// One item of the page's "More" menu, as it reads when the menu opens.
struct LyricsTextMenuItem {
  QString label;
  std::function<void()> action;
};

// The lyrics text page of one song: the song with its local state once loaded, how its text is
// shown, the machine translation made on this page (kept, with its cache, for the page's life)
// and saving what is shown as the song's saved lyrics.
class LyricsTextPageModel : public QObject {
  Q_OBJECT

 public:
  LyricsTextPageModel(std::optional<QString> songId, LyricsTextServices services, QObject* parent = nullptr);

  const std::optional<QString>& songId() const { return songId_; }
  const std::optional<SongEntity>& song() const { return song_; }
  const LyricsTextView& view() const { return view_; }
  const QString& translatedText() const { return translatedText_; }
  bool translating() const { return translating_; }

  // Without an id nothing is asked; without a current server there is no song.
  QCoro::Task<void> loadSong();
  // The text shown, with the current toggles applied.
  QString currentText() const;

  void setOffsetApplied(bool applied);
  void setSeparated(bool separated);
  // Shows the text again without the translation, which is kept.
  void cancelTranslation();
  // Translates the base text once (every later use shows that translation at once) and shows
  // it; "Please configure the translation service to use" when no translator is set. Lines the
  // translator failed on are told in an error toast ("4 lines could not be translated: ...") and
  // asked again the next time, the translated ones coming from the cache.
  QCoro::Task<void> translateLyrics();
  // Stores the shown text as the song's saved lyrics, the stored offset cleared when the text
  // carries it, and gives both to the song where it is queued (the playing song follows at
  // once); "Save Success".
  QCoro::Task<void> saveChanges();

  // "Apply Lyrics Offset", "Separate Translation", "Translate Lyrics" (or their "Cancel ..."
  // forms while on) and "Save Changes".
  QList<LyricsTextMenuItem> menuItems();

 signals:
  void changed();

 private:
  std::optional<QString> songId_;
  LyricsTextServices services_;
  std::optional<SongEntity> song_;
  LyricsTextView view_;
  QString translatedText_;
  std::shared_ptr<TranslationCache> cache_ = std::make_shared<TranslationCache>();
  bool translating_ = false;
  // The last walk left lines untranslated.
  bool translationIncomplete_ = false;
};

}  // namespace lirafon
