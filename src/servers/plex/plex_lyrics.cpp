#include "servers/plex/plex_lyrics.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "lyric_text/server_lyrics.h"

namespace lirafon {

namespace {

// Only names and attributes: the lyric lines carry their text in attributes. The element was
// read with the nesting limit, so the recursion is bounded.
void writeElement(QXmlStreamWriter& writer, const XmlElement& element) {
  writer.writeStartElement(element.name);
  writer.writeAttributes(element.attributes);
  for (const XmlElement& child : element.children) {
    writeElement(writer, child);
  }
  writer.writeEndElement();
}

}  // namespace

// The answer is read as an element tree like every Plex answer; the shared lyric format reads a
// stream, so the lyrics element is handed to it as a stream of its own.
QString plexLyricLinesToLrc(const XmlElement& lyrics) {
  QByteArray document;
  QXmlStreamWriter writer(&document);
  writeElement(writer, lyrics);
  QXmlStreamReader reader(document);
  reader.readNextStartElement();
  return plexLyricLinesToLrc(reader);
}

}  // namespace lirafon
