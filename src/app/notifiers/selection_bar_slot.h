#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace lirafon {

// Where a song list in selection mode puts its selection toolbar; the player bar shows it in
// place of its controls while one is held.
class SelectionBarSlot : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  QWidget* bar() const { return bar_.data(); }
  // None clears the slot. A bar that is destroyed leaves the slot empty.
  void setBar(QWidget* bar);

 signals:
  void changed();

 private:
  QPointer<QWidget> bar_;
  QMetaObject::Connection barGone_;
};

}  // namespace lirafon
