#pragma once

#include <QObject>
#include <QString>

namespace lirafon {

// The long audio page's three settings of the `player_settings` group: the limit in minutes
// above which a song is long audio, leaving long audio out of a list of ordinary songs, and
// keeping each long song's position. Changes are saved whole at once; `changed` after each.
class LongAudioPageModel : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinMinutes = 3;
  // The players and the library count the limit in seconds in an int: a limit beyond this
  // would wrap around there and make every song long audio.
  static constexpr int kMaxMinutes = 1'000'000;

  using QObject::QObject;

  int minutes() const;
  // On every edit of the minutes field: blank text is ignored; a whole number from 3 to the
  // upper limit is stored; a smaller one only shows "Duration cannot be less than 3 minutes";
  // text that is no such number (too long to parse, beyond the limit) stores nothing. True
  // when the limit was stored.
  bool applyLongAudioMinutes(const QString& text);

  bool excludeLongAudio() const;
  void setExcludeLongAudio(bool on);
  bool saveLongAudioProgress() const;
  void setSaveLongAudioProgress(bool on);

 signals:
  void changed();
};

}  // namespace lirafon
