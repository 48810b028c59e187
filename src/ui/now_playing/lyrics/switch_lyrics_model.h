#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/enums.h"
#include "core/records/audio_info.h"
#include "core/records/lyrics_info.h"
#include "lyrics/lyric_choice.h"
#include "playback/song_lyrics_lookup.h"

namespace lirafon {

struct SwitchLyricsServices {
  // The song by id through the current server; none without one or a row.
  std::function<QCoro::Task<std::optional<SongEntity>>(QString id)> findSong;
  std::function<QCoro::Task<SongLyrics>(SongEntity song, SongLyricsOptions options)> fetchLyrics;
  LyricChoiceServices choice;

  static SwitchLyricsServices ofProcess();
};

// The switch lyrics dialog's state and actions for one song: the title and artist inputs, the
// candidates of the last search with the one on show, and the source that answered. One search
// runs at a time; a search asked for while one runs is ignored, and an answer that arrives after
// the user chose lyrics belongs to an older search and is dropped.
class SwitchLyricsModel : public QObject {
  Q_OBJECT

 public:
  SwitchLyricsModel(AudioInfo song, SwitchLyricsServices services, QObject* parent = nullptr);

  const AudioInfo& song() const { return song_; }
  const QString& title() const { return title_; }
  const QString& artist() const { return artist_; }
  void setTitle(const QString& title) { title_ = title; }
  void setArtist(const QString& artist) { artist_ = artist; }

  bool loading() const { return loading_; }
  const QList<LyricsInfo>& results() const { return results_; }
  int selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(int index) { selectedIndex_ = index; }
  // None before the first search, so that the lyric settings decide.
  const std::optional<DataSourceType>& source() const { return source_; }

  // Whether the user's own lyric service is set, so that the other source can be searched.
  bool offersOtherSource() const;
  // "Use music service's lyrics interface" after a search of the custom source, else "Use
  // custom lyrics source".
  QString otherSourceText() const;

  QCoro::Task<void> searchLyrics();
  // Custom becomes server, anything else custom; then a search.
  QCoro::Task<void> toggleSource();
  // Applies the candidate on show; false, with "No lyrics found", when there is none with a
  // lyric, and the dialog stays.
  QCoro::Task<bool> saveSelected();
  // Stores "No lyrics" as the song's lyrics.
  QCoro::Task<void> disableLyrics();

 signals:
  void changed();
  // The title input took the song's title.
  void titleFilled(const QString& title);

 private:
  QCoro::Task<void> applyLyrics(std::optional<QString> lyrics, std::optional<QString> lyricsId);

  AudioInfo song_;
  SwitchLyricsServices services_;
  QString title_;
  QString artist_;
  bool loading_ = false;
  QList<LyricsInfo> results_;
  int selectedIndex_ = 0;
  std::optional<DataSourceType> source_;
  // Counts the searches and the choices: an answer of an earlier count is stale.
  quint64 round_ = 0;
};

}  // namespace lirafon
