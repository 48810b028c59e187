#include "playback/audio_output_device.h"

#include <QStringList>

namespace lirafon {

QString audioOutputDeviceText(const AudioOutputDevice& device) {
  return device.description.isEmpty() ? device.name : device.name + QStringLiteral(" (") + device.description + u')';
}

QString audioOutputDevicesText(const QList<AudioOutputDevice>& devices) {
  QStringList texts;
  for (const AudioOutputDevice& device : devices) {
    texts.append(audioOutputDeviceText(device));
  }
  return u'[' + texts.join(QStringLiteral(", ")) + u']';
}

}  // namespace lirafon
