#pragma once

#include <QList>
#include <QString>

namespace lirafon {

// One of libmpv's audio outputs: its device name ("auto" for the system default) and its
// description (empty for "auto"). The local player fires the current one on `appEventBus`.
struct AudioOutputDevice {
  QString name;
  QString description;

  bool operator==(const AudioOutputDevice&) const = default;
};

// Fired on `appEventBus` whenever libmpv's list of audio outputs changes.
struct AudioOutputDevicesEvent {
  QList<AudioOutputDevice> devices;
};

// The text forms of the two log lines.
QString audioOutputDeviceText(const AudioOutputDevice& device);
QString audioOutputDevicesText(const QList<AudioOutputDevice>& devices);

}  // namespace lirafon
