#pragma once

#include <QWidget>

#include <functional>

namespace lirafon {

class ElidedLabel;
class MarqueeText;
class PlayerBarModel;

// The middle of the window-bottom bar: a pager of one page per queue entry in play order, which
// only the queue moves (the user cannot drag it). After each change it jumps, on the next turn
// of the event loop and without animation, to the current entry; a page change it did not make
// itself would skip to the next or previous song. The page it stands on shows the current lyric
// line while one is shown, every other page its entry's title and artists and album. Only the
// page on show is drawn.
class BarTitlePager : public QWidget {
  Q_OBJECT

 public:
  explicit BarTitlePager(PlayerBarModel& model, QWidget* parent = nullptr);

  int shownIndex() const { return shownIndex_; }
  int currentPage() const { return currentPage_; }
  int pageCount() const;
  // The page on show, as drawn: bold line, "\n", plain line.
  QString shownText() const;

  // Where the pager stands; a page other than `shownIndex` skips songs (onPageChanged).
  void jumpToPage(int page);
  // Next turn of the loop: the current queue index becomes the shown page.
  void followQueue();
  void setColours(const QColor& bold, const QColor& plain);
  // Draws the page on show again (its lines changed).
  void refresh();

 private:
  void onPageChanged(int page);

  PlayerBarModel& model_;
  MarqueeText* bold_;
  ElidedLabel* plain_;
  int shownIndex_ = 0;
  int currentPage_ = 0;
  bool followScheduled_ = false;
};

}  // namespace lirafon
