#pragma once

#include <QString>

#include <optional>

#include "core/enums.h"

namespace lirafon {

// Announces work running in the background: one event when it starts, optional progress
// events, and one with `active` false when it ends. The label of a type is labelOf(type).
struct BackgroundTaskEvent {
  BackgroundTaskType type = BackgroundTaskType::loadingData;
  bool active = false;
  // The task panel may be opened for this task.
  bool listed = false;
  // False shows the task as waiting.
  bool started = true;
  // For downloadAudio the rows of the download queue; 0 for the other types.
  qint64 count = 0;
  // Shown instead of the type's label when present.
  std::optional<QString> message;
  // When present, the panel entry leads to this page.
  std::optional<QString> route;
};

}  // namespace lirafon
