#pragma once

#include <QObject>

namespace lirafon {

struct BackgroundTaskEvent;

// The number of songs being downloaded: the count of the running downloadAudio task, 0 when no
// download runs.
class DownloadCountNotifier : public QObject {
  Q_OBJECT

 public:
  // Follows the downloadAudio task events on `appEventBus`.
  explicit DownloadCountNotifier(QObject* parent = nullptr);

  qint64 count() const { return count_; }
  void onTaskEvent(const BackgroundTaskEvent& event);

 signals:
  void changed();

 private:
  qint64 count_ = 0;
};

}  // namespace lirafon
