#pragma once

#include <QObject>

namespace lirafon {

// The process-wide flag that shows the now-playing page over the main layout.
class NowPlayingVisibility : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isVisible() const { return visible_; }
  void setVisible(bool visible);

 signals:
  void changed();

 private:
  bool visible_ = false;
};

NowPlayingVisibility& nowPlayingVisible();
void showNowPlaying();
void hideNowPlaying();

}  // namespace lirafon
