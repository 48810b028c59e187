#pragma once

#include "core/records/album.h"
#include "core/records/artist.h"
#include "core/records/json_reader.h"
#include "core/records/playlist.h"
#include "core/records/song.h"
#include "servers/xml_element.h"

namespace lirafon {

// Subsonic answers to records. A reader never checks the element's name: the operation picks the
// elements. A numeric attribute that is present but not a number, or an integer outside the
// 64-bit signed range, fails the read with XmlFormatError, an item without an id with
// RecordReadError (a list leaves that item out, see ListItems); a missing attribute takes its
// default.

// A "song", "entry" or "child" element.
Song songFromSubsonic(const XmlElement& element);
// A song object of a JSON answer (the form Navidrome's Subsonic endpoints give). A member of
// the wrong JSON type, or an integer outside the 64-bit signed range, fails the read with
// RecordReadError.
Song songFromSubsonicJson(const OrderedJson& object);
Album albumFromSubsonic(const XmlElement& element);
Artist artistFromSubsonic(const XmlElement& element);
Playlist playlistFromSubsonic(const XmlElement& element);

// An integer attribute by the same rule: `fallback` when absent, XmlFormatError when not a
// decimal integer.
qint64 subsonicInteger(const XmlElement& element, QStringView name, qint64 fallback);

}  // namespace lirafon
