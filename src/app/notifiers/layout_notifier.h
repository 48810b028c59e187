#pragma once

#include <QObject>

namespace lirafon {

// The window's layout classes: landscape when wider than tall (a square is portrait); wide when
// a landscape window is taller than 540 or a portrait one wider than 600. `changed` only when
// one of the two changes.
class LayoutNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isLandscape() const { return landscape_; }
  bool isWide() const { return wide_; }
  void update(int width, int height);

 signals:
  void changed();

 private:
  bool landscape_ = false;
  bool wide_ = false;
};

}  // namespace lirafon
