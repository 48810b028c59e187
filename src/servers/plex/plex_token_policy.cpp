/*
 * Tells from the text of an address whether sending the token there over plain http would take it
 * out of the local network. The scheme is tested first. For http the host is then parsed and
 * compared with the local ranges.
 */
#include "servers/plex/plex_token_policy.h"

#include <QHostAddress>

namespace lirafon {

namespace {

bool isPrivateIpv4(const QHostAddress& address) {
  static const QList<std::pair<QHostAddress, int>> ranges{
      {QHostAddress(QStringLiteral("10.0.0.0")), 8},
      {QHostAddress(QStringLiteral("172.16.0.0")), 12},
      {QHostAddress(QStringLiteral("192.168.0.0")), 16}};
  for (const auto& [network, prefix] : ranges) {
    if (address.isInSubnet(network, prefix)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool isLocalNetworkHost(const QString& host) {
  QString bare = host;
  if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']'))) {
    bare = bare.mid(1, bare.size() - 2);
  }
  if (bare.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
    return true;
  }
  QHostAddress address;
  if (!address.setAddress(bare)) {
    return false;
  }
  bool mapped = false;
  const quint32 ipv4 = address.toIPv4Address(&mapped);
  if (mapped) {
    address = QHostAddress(ipv4);
  }
  return address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast() ||
         (address.protocol() == QAbstractSocket::IPv4Protocol && isPrivateIpv4(address));
}

bool exposesPlexToken(const QUrl& url) {
  return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !isLocalNetworkHost(url.host());
}

}  // namespace lirafon
