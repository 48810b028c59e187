#pragma once

#include <QList>
#include <QObject>

#include <optional>

#include "core/records/audio_info.h"
#include "playback/output_device.h"

namespace lirafon {

class PlaybackController;

// The current queue entry and the players' output devices, from the controller's app-wide
// channel: each audioInfo event sets the entry, each device list replaces the list. Made while a
// song plays (by a view built when first opened), it starts from what the channel last said.
class PlaybackInfoNotifier : public QObject {
  Q_OBJECT

 public:
  // Over the process's controller.
  explicit PlaybackInfoNotifier(QObject* parent = nullptr);
  explicit PlaybackInfoNotifier(PlaybackController& controller, QObject* parent = nullptr);

  const std::optional<AudioInfo>& audioInfo() const { return audioInfo_; }
  const std::optional<QList<OutputDevice>>& devices() const { return devices_; }
  const std::optional<OutputDevice>& currentDevice() const { return currentDevice_; }
  // The device the players now play on.
  void setCurrentDevice(const OutputDevice& device);

 signals:
  void changed();

 private:
  std::optional<AudioInfo> audioInfo_;
  std::optional<QList<OutputDevice>> devices_;
  std::optional<OutputDevice> currentDevice_;
};

}  // namespace lirafon
