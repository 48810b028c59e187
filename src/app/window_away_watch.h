#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace lirafon {

// Tells whether the main window was away (minimised or hidden, to the tray or by its close
// button) since the program last came back to it. A desktop activates the program on every
// focus change; only a return from away is a return after which the user may find the screens
// stale.
class WindowAwayWatch : public QObject {
  Q_OBJECT

 public:
  // `cameBack` runs when the window shows again, or is no longer minimised, while the program
  // is the active one (no activation follows then to carry the return).
  WindowAwayWatch(QWidget& window, std::function<void()> cameBack, QObject* parent = nullptr);

  // Whether the window was away since the last call; clears it.
  bool takeAway();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isAway() const;

  QPointer<QWidget> window_;
  std::function<void()> cameBack_;
  bool away_ = false;
};

}  // namespace lirafon
