#pragma once

#include <QObject>

namespace lirafon {

struct GestureSettings;

// The gestures page's three switches of the `gesture_settings` group: the player bar's double
// taps on the cover, on the lyric line and on the queue button. A toggle sets the field,
// redraws the page (`changed`), stores the whole group and tells the open views.
class GesturesPageModel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool doubleTapBarCover() const;
  void setDoubleTapBarCover(bool on);
  bool doubleTapBarLyric() const;
  void setDoubleTapBarLyric(bool on);
  bool doubleTapNowPlayingList() const;
  void setDoubleTapNowPlayingList(bool on);

 signals:
  void changed();

 private:
  void set(bool GestureSettings::*field, bool on);
};

}  // namespace lirafon
