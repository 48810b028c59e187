#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedWidget;
class QToolButton;

namespace lirafon {

class FlagNotifier;
class LyricsPanel;
class NowPlayingArtwork;
class NowPlayingFormState;
class SongListsLoader;
struct NowPlayingServices;

// The now-playing form of the main window: over the blurred cover, a close button at the top,
// the cover column (the artwork or the recommend list, and a row of buttons) beside the lyrics
// panel in the middle (at most 1400 × 800), and the player bar in the dark theme at the bottom.
// Another song and hiding the view bring the artwork back. While shown it keeps the screen awake
// when the display settings ask for it.
class NowPlayingOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 1400;
  static constexpr int kMaxHeight = 800;

  // `shown` tells whether the overlay is on screen; `lists` fills its recommend list;
  // `switchForm` goes to the tabbed layout.
  NowPlayingOverlay(const NowPlayingServices& services, FlagNotifier& shown, SongListsLoader& lists,
                    std::function<void()> switchForm, QWidget* parent = nullptr);

  // 0: the artwork; 1: the recommend list.
  int panelIndex() const { return panelIndex_; }
  void setPanelIndex(int index);

  NowPlayingFormState& form() const { return *form_; }
  NowPlayingArtwork* artwork() const { return artwork_; }
  LyricsPanel* lyricsPanel() const { return lyrics_; }
  QWidget* playerBar() const { return playerBar_; }
  QToolButton* closeButton() const { return close_; }
  QToolButton* formButton() const { return formButton_; }
  QToolButton* addToPlaylistButton() const { return addButton_; }
  QToolButton* downloadButton() const { return downloadButton_; }
  QToolButton* recommendButton() const { return recommendButton_; }
  QToolButton* moreButton() const { return moreButton_; }
  bool showsDeleteIcon() const { return deleteIcon_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildTopRow(std::function<void()> switchForm);
  QWidget* buildCoverColumn();
  QWidget* buildButtonRow();
  void refreshItem();
  void onShownChanged();

  const NowPlayingServices& services_;
  QPointer<FlagNotifier> shown_;
  NowPlayingFormState* form_;
  QPointer<SongListsLoader> lists_;
  QStackedWidget* panels_ = nullptr;
  NowPlayingArtwork* artwork_ = nullptr;
  LyricsPanel* lyrics_ = nullptr;
  QWidget* playerBar_ = nullptr;
  QToolButton* close_ = nullptr;
  QToolButton* formButton_ = nullptr;
  QToolButton* addButton_ = nullptr;
  QToolButton* downloadButton_ = nullptr;
  QToolButton* recommendButton_ = nullptr;
  QToolButton* moreButton_ = nullptr;
  int panelIndex_ = 0;
  // The song the panels belong to.
  std::optional<QString> songId_;
  bool deleteIcon_ = false;
  bool itemStale_ = false;
};

}  // namespace lirafon
