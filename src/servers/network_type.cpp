#include "servers/network_type.h"

#include <array>

namespace lirafon {

namespace {

NetworkType& current() {
  static NetworkType type = NetworkType::none;
  return type;
}

}  // namespace

NetworkType preferredNetworkType(const QList<NetworkType>& results) {
  static constexpr std::array kPreference{NetworkType::ethernet, NetworkType::wifi,
                                          NetworkType::bluetooth, NetworkType::mobile,
                                          NetworkType::vpn, NetworkType::other};
  for (const NetworkType type : kPreference) {
    if (results.contains(type)) {
      return type;
    }
  }
  return NetworkType::none;
}

QString networkTypeWord(NetworkType type) {
  switch (type) {
    case NetworkType::bluetooth:
      return QStringLiteral("蓝牙");
    case NetworkType::wifi:
      return QStringLiteral("WiFi");
    case NetworkType::ethernet:
      return QStringLiteral("以太网");
    case NetworkType::mobile:
      return QStringLiteral("移动网络");
    case NetworkType::vpn:
      return QStringLiteral("VPN");
    case NetworkType::none:
    case NetworkType::other:
      return QStringLiteral("无");
  }
  return QStringLiteral("无");
}

NetworkType currentNetworkType() {
  return current();
}

void setCurrentNetworkType(NetworkType type) {
  current() = type;
}

}  // namespace lirafon
