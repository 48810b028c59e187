#pragma once

#include <QList>

#include "core/registry/plex_connection.h"
#include "core/registry/plex_resource.h"
#include "servers/xml_element.h"

namespace lirafon {

// The devices of a Plex account as the account service lists them. Numbers, flags and dates
// follow PlexAttributes.

// A "connection" element. Throws XmlFormatError when "port" is not an integer.
PlexConnection plexConnectionFromXml(const XmlElement& element);
// A "resource" element; its connections are the children of its first child element.
PlexResource plexResourceFromXml(const XmlElement& element);
// The root's "resource" children that provide a server, in document order.
QList<PlexResource> plexServerResources(const XmlElement& root);

}  // namespace lirafon
