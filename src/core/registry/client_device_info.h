#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace lirafon {

// The computer as this client describes itself to servers.
struct ClientDeviceInfo {
  QString modelName;     // the model identifier without its digits and commas
  QString modelNumber;   // the model identifier without its Latin letters
  QString computerName;  // the host name with each Chinese character turned into its pinyin
};

// The derived texts of a model identifier and computer name.
ClientDeviceInfo clientDeviceInfoOf(const QString& modelIdentifier, const QString& computerName);

// Reads the machine's model (DMI product name, falling back to the OS product type) and host
// name.
QCoro::Task<ClientDeviceInfo> readClientDeviceInfo();

}  // namespace lirafon
