#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "app/app_icons.h"

namespace lirafon {

class LyricOffsetState;

// The column at the right edge of the lyric area: the offset between two arrows (each half a
// second, the upper one earlier), then reset, save and copy, on black at 65 %.
class LyricOffsetBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 50;

  struct Actions {
    std::function<void()> earlier;
    std::function<void()> later;
    std::function<void()> reset;
    std::function<void()> save;
    std::function<void()> copy;
  };

  LyricOffsetBar(LyricOffsetState& state, Actions actions, QWidget* parent = nullptr);

  QToolButton* earlierButton() const { return earlier_; }
  QToolButton* laterButton() const { return later_; }
  QToolButton* resetButton() const { return reset_; }
  QToolButton* saveButton() const { return save_; }
  QToolButton* copyButton() const { return copy_; }
  QString offsetText() const { return offset_->text(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* addButton(AppIcon icon, const QString& tip, std::function<void()> action);
  void showOffset();

  LyricOffsetState& state_;
  QLabel* offset_ = nullptr;
  QToolButton* earlier_ = nullptr;
  QToolButton* later_ = nullptr;
  QToolButton* reset_ = nullptr;
  QToolButton* save_ = nullptr;
  QToolButton* copy_ = nullptr;
};

}  // namespace lirafon
