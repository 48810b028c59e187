/*
 * Reduces downloadAudio task events to one number and emits `changed` only when it differs from
 * the last one.
 */
#include "app/notifiers/download_count_notifier.h"

#include "core/background_task_event.h"
#include "core/event_bus.h"

namespace lirafon {

DownloadCountNotifier::DownloadCountNotifier(QObject* parent) : QObject(parent) {
  appEventBus().subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent& event) { onTaskEvent(event); });
}

void DownloadCountNotifier::onTaskEvent(const BackgroundTaskEvent& event) {
  if (event.type != BackgroundTaskType::downloadAudio) {
    return;
  }
  // An ended task counts as 0, whatever count its event carries.
  const qint64 count = event.active ? event.count : 0;
  if (count != count_) {
    count_ = count;
    emit changed();
  }
}

}  // namespace lirafon
