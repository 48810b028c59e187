/*
 * Stores before emitting, so a slot that reads value() gets the new one.
 */
#include "app/notifiers/flag_notifier.h"

namespace lirafon {

void FlagNotifier::setValue(bool value) {
  if (value != value_) {
    value_ = value;
    emit changed();
  }
}

}  // namespace lirafon
