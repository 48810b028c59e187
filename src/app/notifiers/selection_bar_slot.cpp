#include "app/notifiers/selection_bar_slot.h"

namespace lirafon {

void SelectionBarSlot::setBar(QWidget* bar) {
  if (bar == bar_) {
    return;
  }
  disconnect(barGone_);
  bar_ = bar;
  if (bar != nullptr) {
    // By the time `destroyed` arrives the guarded pointer is already empty.
    barGone_ = connect(bar, &QObject::destroyed, this, [this] { emit changed(); });
  }
  emit changed();
}

}  // namespace lirafon
