#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "ui/player_bar/cover_tint.h"

class QLabel;
class QStackedLayout;
class QStackedWidget;
class QToolButton;

namespace lirafon {

class BarTitlePager;
class ElidedLabel;
class MiniCover;
class PlayerBarModel;
class ProgressLine;
class SelectionBarSlot;
class TapSorter;

// The strip that shows what plays and offers the transport controls: at the window's bottom
// over the pages (`atWindowBottom` of its model), or at the bottom of the now-playing view.
// Each part follows its own signal of the model, and nothing is redrawn while the bar is hidden:
// a shown bar catches up at once. At the window's bottom it is frosted: what lies behind it,
// blurred, under the tint of the playing song's cover. The cover, the middle area (at the
// window's bottom) and the queue button take the double taps of the gestures page.
class PlayerControlBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBodyHeight = 64;
  static constexpr int kBandHeight = 3;

  // `selectionSlot`: where a song list in selection mode puts its toolbar (window bottom only).
  PlayerControlBar(PlayerBarModel* model, SelectionBarSlot* selectionSlot, QWidget* parent = nullptr);

  PlayerBarModel& model() const { return *model_; }
  bool hovered() const { return hovered_; }
  // For tests: the parts as drawn.
  QString shownTitle() const;
  QString shownTime() const;
  QString shownRestingLine() const;
  MiniCover* cover() const { return cover_; }
  QToolButton* queueButton() const { return queueButton_; }
  QToolButton* playModeButton() const { return playModeButton_; }
  QToolButton* heartButton() const { return heartButton_; }
  QToolButton* playButton() const { return playButton_; }
  ProgressLine* progressLine() const { return progress_; }
  QWidget* titleArea() const { return middle_; }
  QWidget* titleLine() const;
  BarTitlePager* titlePager() const { return pager_; }
  const CoverTint& coverTint() const { return tint_; }
  // The blurred picture of what lies behind the bar, null until first drawn.
  const QImage& backdrop() const { return backdrop_; }
  int repaintsWhileHidden() const { return skipped_; }

  QSize sizeHint() const override { return {600, kBandHeight + kBodyHeight}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A theme change.
  void changeEvent(QEvent* event) override;

 private:
  QWidget* buildControls();
  void connectModel();
  QWidget* buildTransport(int width);
  QWidget* buildTitleColumn();
  QWidget* buildRightColumn();
  QToolButton* iconButton(int iconSize);
  void setHovered(bool hovered);
  // After the lyric line's double tap: the line shows under the pointer, with its new second
  // line, until the pointer leaves or taps.
  void showLyricLine();
  void onSubtitleTap(double x);
  // False (and the part marked stale) while the bar is hidden.
  bool live();
  void applyColours();
  void refreshAll();
  void refreshItem();
  void refreshPlaying();
  void refreshPosition();
  void refreshPlayMode();
  void refreshTime();
  void refreshReplacement();
  void refreshTint();
  QColor iconColour() const;
  // Whether a repaint of `dirty` may show what changed behind the bar (only the bar's own parts
  // repaint within themselves).
  bool backdropMayHaveChanged(const QRect& dirty) const;
  void captureBackdrop();

  PlayerBarModel* model_;
  QPointer<SelectionBarSlot> selectionSlot_;
  ProgressLine* progress_;
  QWidget* body_;
  QStackedLayout* bodyPages_;
  QWidget* controls_;
  QWidget* replacementHolder_;
  MiniCover* cover_;
  QWidget* middle_;
  QStackedWidget* middlePages_ = nullptr;
  ElidedLabel* title_ = nullptr;
  ElidedLabel* subtitle_ = nullptr;
  BarTitlePager* pager_ = nullptr;
  QToolButton* previousButton_ = nullptr;
  QToolButton* playButton_ = nullptr;
  QToolButton* nextButton_ = nullptr;
  QToolButton* heartButton_ = nullptr;
  QLabel* time_ = nullptr;
  QToolButton* playModeButton_ = nullptr;
  QToolButton* queueButton_ = nullptr;
  TapSorter* coverTaps_;
  TapSorter* middleTaps_;
  TapSorter* queueTaps_;
  CoverTint tint_;
  QImage backdrop_;
  bool tintRepaint_ = false;
  bool hovered_ = false;
  bool lyricLineHeld_ = false;
  bool stale_ = false;
  int skipped_ = 0;
};

}  // namespace lirafon
