#pragma once

#include <QObject>

namespace lirafon {

// Whether the current player plays; `changed` only when that changes.
class IsPlayingNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isPlaying() const { return playing_; }
  void setPlaying(bool playing);

 signals:
  void changed();

 private:
  bool playing_ = false;
};

}  // namespace lirafon
