#pragma once

#include <QImage>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

#include "playback/clock.h"

class QLabel;
class QPushButton;

namespace lirafon {

// "Auto Play" with a countdown from 3 and a Cancel button: shown at start-up when "Play When
// Launched" is on and the restored queue has a current song. Each second lowers the number; the
// tick that would show 0 ends the prompt with `ranOut`, so 0 is never drawn. Cancel ends it
// without. The timer stops with the prompt.
class AutoPlayPrompt : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStart = 3;
  static constexpr int kMaxWidth = 400;

  explicit AutoPlayPrompt(Clock& clock = systemClock(), QWidget* parent = nullptr);

  int countdown() const { return countdown_; }
  QString shownNumber() const;
  QPushButton* cancelButton() const { return cancel_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  // The blurred picture behind it, in the default theme.
  void captureBackdrop();

 signals:
  void ranOut();
  void cancelled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void tick();

  int countdown_ = kStart;
  QLabel* number_;
  QPushButton* cancel_;
  std::unique_ptr<ClockTimer> timer_;
  QImage backdrop_;
};

// Shows the prompt as a dialog over the host (a black barrier at 50 %, which a tap dismisses) and
// completes with true when the countdown ran out.
QCoro::Task<bool> runAutoPlayPrompt(QWidget* host, Clock& clock = systemClock());

}  // namespace lirafon
