#pragma once

#include <QString>

#include "core/enums.h"

namespace lirafon {

// One entry of a player's list of devices it can play on.
struct OutputDevice {
  PlayerType playerType = PlayerType::local;
  ConnectingState state = ConnectingState::disconnected;
  QString id;
  QString name;

  bool operator==(const OutputDevice&) const = default;
};

}  // namespace lirafon
