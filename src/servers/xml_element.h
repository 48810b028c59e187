#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <functional>
#include <optional>
#include <stdexcept>

namespace lirafon {

// A server answer that is not the XML its protocol promises, or a member that is not the number
// the protocol promises.
class XmlFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One element of a server's XML answer (Subsonic, Plex), read whole so that the operations can
// walk it freely.
struct XmlElement {
  QString name;
  QXmlStreamAttributes attributes;
  QList<XmlElement> children;
  // The element's own text and character-data nodes in document order, without its children's.
  QString ownText;
  // The length of the parent's own text where this element starts, so that the full text can be
  // rebuilt in document order.
  qsizetype offsetInParentText = 0;

  // The attribute's value; none when absent.
  std::optional<QString> attribute(QStringView attributeName) const;
  const XmlElement* firstChild(QStringView childName) const;
  QList<const XmlElement*> childrenNamed(QStringView childName) const;
  // Every text and character-data node inside the element, descendants included, in document
  // order. Built on each call: only the few readers that need it pay for it.
  QString text() const;
};

// Reads a whole XML document and returns its root element. Fails with XmlFormatError when the
// text is not well-formed or carries a document type declaration (answers never need one, and
// refusing it keeps entity tricks out of the reader), and with DocumentDecodeError when elements
// nest deeper than kMaxDocumentDepth.
XmlElement readXmlDocument(const QByteArray& document);

// The same rules for a document read as it streams, a piece at a time (a list answer whose
// items become records one by one, without a tree of the whole list).
//
// The next token, refusing what readXmlDocument refuses; throws XmlFormatError at the end of a
// document that was not well-formed.
QXmlStreamReader::TokenType readXmlToken(QXmlStreamReader& reader);
// The element whose start the reader just read, read whole to its end; `depth` is its own depth
// in the document (the root's is 1).
XmlElement readXmlElement(QXmlStreamReader& reader, int depth);
// Each child element of the element whose start the reader just read, read whole and given to
// `visit` in document order; returns at the element's end.
void readXmlChildren(QXmlStreamReader& reader, int depth, const std::function<void(const XmlElement&)>& visit);

}  // namespace lirafon
