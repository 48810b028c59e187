#pragma once

#include <QList>

#include "core/records/plex_section.h"
#include "core/records/plex_server_info.h"
#include "servers/metadata_agent.h"
#include "servers/metadata_match.h"
#include "servers/xml_element.h"

namespace lirafon {

// What a Plex media server says about itself, its sections and its metadata agents. Numbers,
// flags and dates follow PlexAttributes.

// The root element of the server's root document.
PlexServerInfo plexServerInfoFromXml(const XmlElement& root);
// A "Directory" element of the section list.
PlexSection plexSectionFromXml(const XmlElement& directory);
// The agents of the agent list that can match music items, in the server's order: the root's
// children without the local and artwork agents, which have no candidates to offer.
QList<MetadataAgent> usablePlexAgents(const XmlElement& root);
MetadataMatch metadataMatchFromPlex(const XmlElement& element);

}  // namespace lirafon
