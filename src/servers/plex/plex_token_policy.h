#pragma once

#include <QString>
#include <QUrl>

namespace lirafon {

// The Plex access token travels over https anywhere, but over plain http only to an address of
// this machine or its local network (loopback, the private IPv4 ranges, link-local, IPv6
// unique-local): anywhere else a plain-http request would hand the account's token to every hop
// on the way. True for such a plain-http address outside the local network.
bool exposesPlexToken(const QUrl& url);

// A host text (an IP address, bracketed or not, or a name) that names this machine or its
// local network. Names other than "localhost" are not resolved and count as remote.
bool isLocalNetworkHost(const QString& host);

}  // namespace lirafon
