#pragma once

#include <QString>

#include "servers/xml_element.h"

namespace lirafon {

// The line elements of a Plex lyrics element as LRC text (see the stream form of
// plexLyricLinesToLrc). Throws LyricFormatError for a "startOffset" that is not a decimal
// integer.
QString plexLyricLinesToLrc(const XmlElement& lyrics);

}  // namespace lirafon
