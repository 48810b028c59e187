/*
 * Picks a sync's outcome from song counts and two switches.
 */
#include "library/sync_plan.h"

namespace lirafon {

SyncDecision decideSync(bool force, bool incrementalSync, qint64 localCount, std::optional<qint64> serverCount) {
  // Must come first: unforced, the next check would find 0 >= 0 and answer upToDate.
  if (!serverCount && localCount < 1) {
    return SyncDecision::runJobs;
  }
  if (!force && localCount >= serverCount.value_or(0)) {
    return SyncDecision::upToDate;
  }
  if (incrementalSync || force || localCount < 1) {
    return SyncDecision::runJobs;
  }
  return SyncDecision::incrementalOff;
}

}  // namespace lirafon
