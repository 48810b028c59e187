#include "servers/connectivity_watcher.h"

#include <QNetworkInformation>
#include <QTimer>

namespace lirafon {

namespace {

QList<NetworkType> resultsOf(const QNetworkInformation& information) {
  if (information.reachability() == QNetworkInformation::Reachability::Disconnected) {
    return {NetworkType::none};
  }
  switch (information.transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
      return {NetworkType::ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
      return {NetworkType::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
      return {NetworkType::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
      return {NetworkType::bluetooth};
    default:
      return {NetworkType::other};
  }
}

}  // namespace

ConnectivityWatcher::ConnectivityWatcher(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
  if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance() != nullptr) {
    QNetworkInformation* information = QNetworkInformation::instance();
    connect(information, &QNetworkInformation::reachabilityChanged, this, &ConnectivityWatcher::report);
    connect(information, &QNetworkInformation::transportMediumChanged, this, &ConnectivityWatcher::report);
  }
  QTimer::singleShot(0, this, &ConnectivityWatcher::report);
}

void ConnectivityWatcher::report() {
  const QNetworkInformation* information = QNetworkInformation::instance();
  handler_(information != nullptr ? resultsOf(*information) : QList<NetworkType>{NetworkType::other});
}

}  // namespace lirafon
