#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace lirafon {

// The pinned header of a song list, 64 high: "Play All" (or "Shuffle Play") with the count, the
// jump to the playing row (while this list plays), a select button and the play-mode switch; in
// selection mode "Select All" (its check filled when every row is selected) and "Finished".
class SongListHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 64;

  explicit SongListHeader(QWidget* parent = nullptr);

  // Redraws only when a value changed.
  void setValues(int count, bool shuffle, bool selectionMode, bool allSelected, bool showJump = false);
  QString playText() const;
  QToolButton* playButton() const { return play_; }
  QToolButton* selectButton() const { return select_; }
  QToolButton* modeButton() const { return mode_; }
  QToolButton* selectAllButton() const { return selectAll_; }
  QToolButton* finishButton() const { return finish_; }
  QToolButton* jumpButton() const { return jump_; }

 signals:
  void playAll();
  // The mode to switch to: in order while shuffling, else shuffle.
  void playModeChange(bool shuffle);
  void toggleSelection();
  void selectAll();
  void jumpToPlaying();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  int count_ = -1;
  bool shuffle_ = false;
  bool selectionMode_ = false;
  bool allSelected_ = false;
  bool showJump_ = false;
  QToolButton* play_;
  QToolButton* jump_;
  QToolButton* select_;
  QToolButton* mode_;
  QToolButton* selectAll_;
  QToolButton* finish_;
};

}  // namespace lirafon
