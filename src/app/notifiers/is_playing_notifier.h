#pragma once

#include "app/notifiers/flag_notifier.h"

namespace lirafon {

class PlaybackController;

// Whether the current player plays: its state at creation (false before the players exist),
// then every playing event of the controller's app-wide channel that differs from it.
class IsPlayingNotifier : public FlagNotifier {
  Q_OBJECT

 public:
  // Over the process's controller.
  explicit IsPlayingNotifier(QObject* parent = nullptr);
  explicit IsPlayingNotifier(PlaybackController& controller, QObject* parent = nullptr);
};

}  // namespace lirafon
