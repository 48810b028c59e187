/*
 * Sorts a window size into two flags, measuring width by the shorter side: 1000 by 500 is
 * landscape but not wide, 700 by 900 portrait and wide.
 */
#include "app/notifiers/layout_notifier.h"

namespace lirafon {

void LayoutNotifier::update(int width, int height) {
  const bool landscape = width > height;
  const bool wide = landscape ? height > 540 : width > 600;
  if (landscape == landscape_ && wide == wide_) {
    return;
  }
  landscape_ = landscape;
  wide_ = wide;
  emit changed();
}

}  // namespace lirafon
