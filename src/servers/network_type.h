#pragma once

#include <QList>
#include <QString>

namespace lirafon {

enum class NetworkType { bluetooth, wifi, ethernet, mobile, none, vpn, other };

// The first of ethernet, wifi, bluetooth, mobile, vpn, other that the list holds; none else.
NetworkType preferredNetworkType(const QList<NetworkType>& results);
// The Chinese word logged for the type.
QString networkTypeWord(NetworkType type);

// The process's current connection type: none until the connectivity handler writes it.
NetworkType currentNetworkType();
void setCurrentNetworkType(NetworkType type);

}  // namespace lirafon
