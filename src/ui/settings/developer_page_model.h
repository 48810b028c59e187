#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "playback/audio_output_device.h"

namespace lirafon {

// The audio outputs of the local player: the list and the one in use as libmpv last told them,
// and the choice of another. With the local player not in use (none yet, or another kind) the
// list is empty and a choice does nothing.
struct AudioOutputAccess {
  std::function<QList<AudioOutputDevice>()> devices;
  std::function<std::optional<AudioOutputDevice>()> currentDevice;
  std::function<void(const AudioOutputDevice&)> choose;
  // Makes the local player when none is made yet: libmpv, which lists the devices, is loaded
  // at the first play otherwise.
  std::function<QCoro::Task<void>()> prepare;

  // The process controller's current player, when it is the local one.
  static AudioOutputAccess ofProcess();
};

// The developer page's state: the log level stored for the next start (the `other` group's
// `debugMode`), and the audio outputs, which follow libmpv's reports on `appEventBus`; the
// local player is prepared as the page opens, so the outputs show before anything played.
class DeveloperPageModel : public QObject {
  Q_OBJECT

 public:
  explicit DeveloperPageModel(AudioOutputAccess outputs, QObject* parent = nullptr);

  bool debugMode() const;
  // "DEBUG" or "INFO".
  QString logLevelText() const;
  // Stores the level for the next start and says so; the running logger keeps its level.
  void setDebugMode(bool on);

  QList<AudioOutputDevice> devices() const;
  // Whether the device is the one in use (by its name: libmpv may tell the current device
  // before the list that describes it).
  bool isCurrent(const AudioOutputDevice& device) const;
  void chooseDevice(const AudioOutputDevice& device);

 signals:
  void changed();

 private:
  QCoro::Task<void> prepareOutputs();

  AudioOutputAccess outputs_;
};

}  // namespace lirafon
