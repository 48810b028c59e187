#pragma once

#include <QByteArray>
#include <QString>

#include "core/records/album.h"
#include "core/records/artist.h"
#include "core/records/playlist.h"
#include "core/records/song.h"
#include "servers/server_folder.h"
#include "servers/xml_element.h"

namespace lirafon {

// Plex library items to records. A reader never checks the element's name: the operation
// picks the elements. Numbers and dates follow PlexAttributes; a failed read throws
// XmlFormatError (or std::range_error for a date out of range), an item without "ratingKey"
// RecordReadError (a list leaves that item out, see ListItems).

// The root element of a Plex answer, whatever its name. Throws XmlFormatError "Empty XML
// document" for an answer without any element, and the XML reader's error for one that is not
// well-formed.
XmlElement readPlexAnswer(const QByteArray& body);
// The root's "totalSize": the number of matching entries, 0 when absent.
qint64 plexTotalSize(const XmlElement& root);

// A track element. Its file comes from the first "Media" child and that one's first "Part" child;
// a track without them has no media details. `mediaSourceId` is the Part key followed by the ids
// of the lyric streams, joined by ",".
Song songFromPlex(const XmlElement& element);
Album albumFromPlex(const XmlElement& element);
Artist artistFromPlex(const XmlElement& element);
Playlist playlistFromPlex(const XmlElement& element, const QString& owner);
// A folder entry: its id is the key's text after the last "=", the folder id that the next
// folder listing sends as "parent".
ServerFolder folderFromPlex(const XmlElement& element);

}  // namespace lirafon
