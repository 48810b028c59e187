#include "library/sync_plan.h"

namespace lirafon {

SyncDecision decideSync(bool force, bool incrementalSync, qint64 localCount, qint64 serverCount) {
  if (!force && localCount >= serverCount) {
    return SyncDecision::upToDate;
  }
  if (incrementalSync || force || localCount < 1) {
    return SyncDecision::runJobs;
  }
  return SyncDecision::incrementalOff;
}

}  // namespace lirafon
