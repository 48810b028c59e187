#pragma once

#include <QObject>

namespace lirafon {

// The playing song's lyric offset as a now-playing view and its lyrics panel share it, and
// whether the offset bar is out. Each view keeps its own; a song change resets the offset to
// the new song's stored one, so an unsaved change is lost then.
class LyricOffsetState : public QObject {
  Q_OBJECT

 public:
  explicit LyricOffsetState(qint64 offsetMs = 0, QObject* parent = nullptr);

  qint64 offsetMs() const { return offsetMs_; }
  bool barVisible() const { return barVisible_; }
  void setOffsetMs(qint64 offsetMs);
  void setBarVisible(bool visible);

 signals:
  void offsetChanged();
  void barVisibleChanged();

 private:
  qint64 offsetMs_;
  bool barVisible_ = false;
};

}  // namespace lirafon
