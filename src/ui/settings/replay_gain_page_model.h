#pragma once

#include <QObject>
#include <QString>

namespace lirafon {

// The replay gain page's state: the live `replay_gain_settings` group. Each change that reaches
// the stored group saves it whole and fires VolumeChangedEvent, so that the player applies the
// new level to the song it plays; `changed` after every change.
class ReplayGainPageModel : public QObject {
  Q_OBJECT

 public:
  static constexpr double kMinPreAmplification = -15.0;
  static constexpr double kMaxPreAmplification = 15.0;

  // A pre-amplification the page can hold: within the slider's range, on its 0.1 dB steps;
  // what is not a number counts as 0.
  static double heldPreAmplification(double decibels);

  using QObject::QObject;

  bool enabled() const;
  void setEnabled(bool on);
  bool preferAlbumGain() const;
  void setPreferAlbumGain(bool on);
  // The track switch shows the opposite of the album switch and sets it to the opposite.
  void setPreferTrackGain(bool on);

  // The stored value as the page shows it, kept in range (a hand-edited store may hold any).
  double preAmplification() const;
  // One decimal and " dB", without a plus sign.
  QString preAmplificationText() const;
  // While the slider is dragged: the group in memory follows the thumb, unsaved and unannounced.
  void dragPreAmplification(double decibels);
  // The drag ended: the value reached is saved and announced.
  void finishPreAmplificationDrag();
  void resetPreAmplification();

 signals:
  void changed();

 private:
  void storeAndAnnounce();
};

}  // namespace lirafon
