/*
 * Turns the account service's XML into connection and resource records. The server list takes the
 * root's "resource" children, builds a full record from each, connections included, and only then
 * tests whether it provides a server. A connection port that is not an integer therefore ends the
 * whole read, even when it belongs to a resource that would have been dropped. Each call works
 * only from the element it is given.
 */
#include "servers/plex/plex_account_readers.h"

#include "servers/plex/plex_attributes.h"

namespace lirafon {

PlexConnection plexConnectionFromXml(const XmlElement& element) {
  const PlexAttributes a(element);
  PlexConnection connection;
  connection.protocol = a.text(u"protocol", QString());
  connection.address = a.text(u"address", QString());
  connection.port = a.integer(u"port", 0);
  connection.uri = a.text(u"uri", QString());
  connection.local = a.flag(u"local");
  connection.relay = a.flag(u"relay");
  connection.ipv6 = a.flag(u"IPv6");
  return connection;
}

PlexResource plexResourceFromXml(const XmlElement& element) {
  const PlexAttributes a(element);
  PlexResource resource;
  resource.accessToken = a.text(u"accessToken", QString());
  resource.relay = a.flag(u"relay");
  resource.owned = a.flag(u"owned");
  resource.clientIdentifier = a.text(u"clientIdentifier", QString());
  resource.name = a.text(u"name", QString());
  resource.sourceTitle = a.text(u"sourceTitle", QString());
  resource.provides = a.text(u"provides", QString());
  // An absent or unreadable date becomes the time of this read, so reading the same element twice
  // can give different values here and in lastSeenAt.
  resource.createdAt = a.dateTextOrNow(u"createdAt");
  resource.device = a.text(u"device", QString());
  resource.product = a.text(u"product", QString());
  resource.productVersion = a.text(u"productVersion", QString());
  resource.platform = a.text(u"platform", QString());
  resource.platformVersion = a.text(u"platformVersion", QString());
  resource.httpsRequired = a.flag(u"httpsRequired");
  resource.lastSeenAt = a.dateTextOrNow(u"lastSeenAt");
  resource.ownerId = a.text(u"ownerId", QString());
  resource.home = a.flag(u"home");
  resource.presence = a.flag(u"presence");
  resource.dnsRebindingProtection = a.flag(u"dnsRebindingProtection");
  resource.natLoopbackSupported = a.flag(u"natLoopbackSupported");
  resource.publicAddressMatches = a.flag(u"publicAddressMatches");
  if (!element.children.isEmpty()) {
    // Neither the wrapping element's name nor those of its children are checked: position alone
    // decides what is read as a connection.
    for (const XmlElement& connection : element.children.first().children) {
      resource.connections.append(plexConnectionFromXml(connection));
    }
  }
  return resource;
}

QList<PlexResource> plexServerResources(const XmlElement& root) {
  QList<PlexResource> servers;
  for (const XmlElement* element : root.childrenNamed(u"resource")) {
    PlexResource resource = plexResourceFromXml(*element);
    // A case-sensitive substring test, because the attribute can name several roles:
    // "client,server" passes, "client,player" does not.
    if (resource.provides.contains(QLatin1String("server"))) {
      servers.append(std::move(resource));
    }
  }
  return servers;
}

}  // namespace lirafon
