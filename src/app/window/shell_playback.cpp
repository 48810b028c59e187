#include "app/window/shell_playback.h"

namespace lirafon {

std::unique_ptr<ShellPlayback> createShellPlayback() {
  return std::make_unique<IdlePlayback>();
}

}  // namespace lirafon
