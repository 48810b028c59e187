#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace lirafon {

// A server's structured lyric that cannot be turned into LRC text.
class LyricFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The `TrackEvents` list of an Emby or Jellyfin lyric answer as LRC text: per event the tag of
// `StartPositionTicks` (units of 100 ns) + " " + `Text`, or the text alone without ticks. Null
// or an empty list gives "". Throws RecordReadError for a list whose entries are not objects or
// hold members of another type.
QString jellyfinLyricsToLrc(const nlohmann::ordered_json& events);

// The line elements of a Plex lyrics element as LRC text: per line the tag of `startOffset`
// (milliseconds, 0 when absent) + " " + the `text` attributes of its child elements joined.
// `reader` stands at the start of the lyrics element and is left at its end. Throws
// LyricFormatError for a `startOffset` that is not a decimal integer or for broken XML.
QString plexLyricLinesToLrc(QXmlStreamReader& reader);

}  // namespace lirafon
