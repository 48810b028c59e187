/*
 * Counts the batches of a library fill between start and finished and fires SongListRefreshEvent
 * ever more rarely; outside an active run the calls fire nothing.
 */
#include "library/song_list_fill.h"

#include "core/event_bus.h"
#include "core/song_list_refresh_event.h"

#include <utility>

namespace lirafon {

void SongListFill::start(bool fillsEmptyLibrary, std::function<void()> firstBatchWritten) {
  active_ = fillsEmptyLibrary;
  batches_ = 0;
  firstBatchWritten_ = fillsEmptyLibrary ? std::move(firstBatchWritten) : nullptr;
}

void SongListFill::batchWritten() {
  if (!active_) {
    return;
  }
  ++batches_;
  // A power of two has a single bit set: 4 & 3 is 0 and fires, 6 & 5 is 4 and does not.
  if ((batches_ & (batches_ - 1)) == 0) {
    appEventBus().fire(SongListRefreshEvent{});
  }
  if (const std::function<void()> run = std::exchange(firstBatchWritten_, nullptr)) {
    run();
  }
}

void SongListFill::finished() {
  if (active_ && batches_ > 0) {
    appEventBus().fire(SongListRefreshEvent{});
  }
  active_ = false;
  firstBatchWritten_ = nullptr;
}

}  // namespace lirafon
