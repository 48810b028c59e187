#pragma once

#include <QList>
#include <QWidget>

#include <functional>

#include "ui/now_playing/now_playing_layout.h"

class QHBoxLayout;
class QToolButton;

namespace lirafon {

class NowPlayingPageController;

// The 56 px row over the tabbed now-playing page: a close button at the left, the tab labels
// (16 px, white when selected, white at 54 % otherwise, no indicator) centred over the right half
// in landscape and over the whole width in portrait, and at the right the button that switches to
// the overlay's layout.
class NowPlayingTabHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 56;

  NowPlayingTabHeader(NowPlayingPageController& controller, std::function<void()> close,
                      std::function<void()> switchForm, QWidget* parent = nullptr);

  void setTabs(const QList<NowPlayingTab>& tabs, bool landscape);
  QStringList labels() const;
  int selected() const;
  QToolButton* closeButton() const { return close_; }
  QToolButton* formButton() const { return form_; }
  QList<QToolButton*> tabButtons() const { return tabButtons_; }

 private:
  void showSelection();

  NowPlayingPageController& controller_;
  QToolButton* close_;
  QToolButton* form_;
  QWidget* leftSpace_;
  QHBoxLayout* tabRow_;
  QList<QToolButton*> tabButtons_;
};

}  // namespace lirafon
