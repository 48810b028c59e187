#pragma once

#include "app/notifiers/flag_notifier.h"

namespace lirafon {

// Whether the current player plays.
class IsPlayingNotifier : public FlagNotifier {
  Q_OBJECT

 public:
  explicit IsPlayingNotifier(QObject* parent = nullptr) : FlagNotifier(false, parent) {}
};

}  // namespace lirafon
