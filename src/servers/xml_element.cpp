/*
 * Builds element trees from a stream reader's tokens and looks things up in them. All reading goes
 * through readXmlToken, which turns refused or malformed input into exceptions, so the loops above
 * it handle only good tokens. readInto builds a whole element for readXmlDocument and
 * readXmlElement, while readXmlChildren keeps just one child tree at a time.
 */
#include "servers/xml_element.h"

#include <string>

#include "core/json_decode.h"

namespace lirafon {

// Compares local names, so a namespace prefix plays no part. An attribute present but empty gives
// an empty string, not none.
std::optional<QString> XmlElement::attribute(QStringView attributeName) const {
  for (const QXmlStreamAttribute& each : attributes) {
    if (each.name() == attributeName) {
      return each.value().toString();
    }
  }
  return std::nullopt;
}

// The pointer leads into `children`, so it holds only while this element lives and that list is
// unchanged; the same goes for childrenNamed.
const XmlElement* XmlElement::firstChild(QStringView childName) const {
  for (const XmlElement& child : children) {
    if (child.name == childName) {
      return &child;
    }
  }
  return nullptr;
}

QList<const XmlElement*> XmlElement::childrenNamed(QStringView childName) const {
  QList<const XmlElement*> found;
  for (const XmlElement& child : children) {
    if (child.name == childName) {
      found.append(&child);
    }
  }
  return found;
}

namespace {

// Recursion is bounded: the reader refuses trees deeper than kMaxDocumentDepth.
void appendText(const XmlElement& element, QString& text) {
  const QStringView own(element.ownText);
  qsizetype done = 0;
  for (const XmlElement& child : element.children) {
    // For <a>one<b>two</b>three</a> the own text is "onethree" and the offset of b is 3: this adds
    // "one", the call below adds "two", and "three" follows after the loop.
    text += own.sliced(done, child.offsetInParentText - done);
    done = child.offsetInParentText;
    appendText(child, text);
  }
  text += own.sliced(done);
}

[[noreturn]] void failXml(const QXmlStreamReader& reader) {
  throw XmlFormatError(QStringLiteral("XML error at line %1: %2")
                                .arg(reader.lineNumber())
                                .arg(reader.errorString())
                                .toStdString());
}

}  // namespace

QString XmlElement::text() const {
  QString full;
  appendText(*this, full);
  return full;
}

QXmlStreamReader::TokenType readXmlToken(QXmlStreamReader& reader) {
  const QXmlStreamReader::TokenType token = reader.readNext();
  switch (token) {
    case QXmlStreamReader::DTD:
      throw XmlFormatError("XML answer with a document type declaration refused");
    case QXmlStreamReader::EntityReference:
      // Only the five predefined entities are ever expanded; anything else is refused.
      throw XmlFormatError("XML answer with an undeclared entity refused");
    case QXmlStreamReader::Invalid:
      failXml(reader);
    default:
      return token;
  }
}

namespace {

void checkDepth(int depth) {
  // A depth equal to the limit is still accepted.
  if (depth > kMaxDocumentDepth) {
    throw DocumentDecodeError("XML document nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels");
  }
}

// Reads the rest of the element whose start was just read into `element`.
void readInto(QXmlStreamReader& reader, XmlElement& element, int depth) {
  checkDepth(depth);
  element.name = reader.name().toString();
  element.attributes = reader.attributes();
  // The elements not yet closed, innermost last. This stack replaces recursion, and the loop ends
  // when the first element's own end tag empties it.
  QList<XmlElement*> open{&element};
  while (!open.isEmpty()) {
    switch (readXmlToken(reader)) {
      case QXmlStreamReader::StartElement: {
        // The open count gives the child's depth: with the root at depth 1 and alone on the stack,
        // its child is at 1 + 1 = 2.
        checkDepth(depth + static_cast<int>(open.size()));
        XmlElement* parent = open.last();
        // Growing this list may move its elements, but those are all closed by now. No pointer in
        // `open` leads into it, so the stack stays valid.
        XmlElement* child = &parent->children.emplace_back();
        child->offsetInParentText = parent->ownText.size();
        child->name = reader.name().toString();
        child->attributes = reader.attributes();
        open.append(child);
        break;
      }
      case QXmlStreamReader::EndElement:
        open.removeLast();
        break;
      case QXmlStreamReader::Characters:
        // Appended, not assigned, because child elements split the text and the reader may deliver
        // it in several pieces.
        open.last()->ownText.append(reader.text());
        break;
      case QXmlStreamReader::EndDocument:
        failXml(reader);
      default:
        break;
    }
  }
}

}  // namespace

XmlElement readXmlElement(QXmlStreamReader& reader, int depth) {
  XmlElement element;
  readInto(reader, element, depth);
  return element;
}

void readXmlChildren(QXmlStreamReader& reader, int depth, const std::function<void(const XmlElement&)>& visit) {
  checkDepth(depth);
  for (;;) {
    switch (readXmlToken(reader)) {
      case QXmlStreamReader::StartElement:
        // The element is a temporary that dies after the call, so `visit` must copy what it wants
        // to keep.
        visit(readXmlElement(reader, depth + 1));
        break;
      // readXmlElement has consumed the children's end tags, so this one belongs to the element
      // itself.
      case QXmlStreamReader::EndElement:
        return;
      case QXmlStreamReader::EndDocument:
        failXml(reader);
      default:
        break;
    }
  }
}

XmlElement readXmlDocument(const QByteArray& document) {
  QXmlStreamReader reader(document);
  XmlElement root;
  for (;;) {
    const QXmlStreamReader::TokenType token = readXmlToken(reader);
    if (token == QXmlStreamReader::StartElement) {
      // Reading goes on after the root closes, so that malformed content behind it still fails the
      // document.
      readInto(reader, root, 1);
    } else if (token == QXmlStreamReader::EndDocument) {
      return root;
    }
  }
}

}  // namespace lirafon
