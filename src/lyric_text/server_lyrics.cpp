/*
 * Converts the structured lyrics of media servers into LRC text, one output line per event or line
 * element. The JSON variant walks a list already in memory, while the Plex variant pulls from a
 * stream reader, so its helpers must consume exactly the elements they handle. Both write their
 * tags with lrcTimeTag.
 */
#include "lyric_text/server_lyrics.h"

#include <QStringList>

#include "core/records/json_reader.h"
#include "core/records/record_read_error.h"
#include "lyric_text/lrc_time_tag.h"

namespace lirafon {

QString jellyfinLyricsToLrc(const nlohmann::ordered_json& events) {
  if (events.is_null()) {
    return {};
  }
  if (!events.is_array()) {
    throw RecordReadError("TrackEvents: expected a list");
  }
  QStringList lines;
  for (const auto& event : events) {
    const JsonReader members(event, "TrackEvents");
    const QString text = members.textOr("Text", QString());
    const auto ticks = members.optionalInteger("StartPositionTicks");
    // 10,000 ticks make one millisecond: 125,000,000 ticks are 12,500 ms, written as "[00:12.500]
    // ".
    lines.append(ticks ? lrcTimeTag(*ticks / 10000) + QLatin1Char(' ') + text : text);
  }
  return lines.join(QLatin1Char('\n'));
}

namespace {

qint64 startOffsetOf(const QXmlStreamReader& reader) {
  const QXmlStreamAttributes attributes = reader.attributes();
  if (!attributes.hasAttribute(QLatin1String("startOffset"))) {
    return 0;
  }
  const QStringView value = attributes.value(QLatin1String("startOffset"));
  bool ok = false;
  const qint64 offset = value.toLongLong(&ok, 10);
  if (!ok) {
    // The quoted value is cut to 40 characters to keep the message short.
    throw LyricFormatError("Plex lyric line: startOffset is not a decimal integer: " +
                           value.left(40).toString().toStdString());
  }
  return offset;
}

QString lineTextOf(QXmlStreamReader& reader) {
  QString text;
  while (reader.readNextStartElement()) {
    text += reader.attributes().value(QLatin1String("text"));
    // Moves to the child's end tag. Otherwise the next read would enter the child or stop at its
    // end, and later siblings would be lost.
    reader.skipCurrentElement();
  }
  return text;
}

}  // namespace

QString plexLyricLinesToLrc(QXmlStreamReader& reader) {
  QStringList lines;
  while (reader.readNextStartElement()) {
    // Must come before lineTextOf, which moves the reader off this element and its attributes.
    const qint64 time = startOffsetOf(reader);
    lines.append(lrcTimeTag(time) + QLatin1Char(' ') + lineTextOf(reader));
  }
  // The loop ends in the same way at the closing tag and on broken XML; only this check tells them
  // apart.
  if (reader.hasError()) {
    throw LyricFormatError("Plex lyric: " + reader.errorString().toStdString());
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace lirafon
