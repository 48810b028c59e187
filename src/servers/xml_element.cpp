#include "servers/xml_element.h"

#include <QXmlStreamReader>

#include <string>

#include "core/json_decode.h"

namespace lirafon {

std::optional<QString> XmlElement::attribute(QStringView attributeName) const {
  for (const QXmlStreamAttribute& each : attributes) {
    if (each.name() == attributeName) {
      return each.value().toString();
    }
  }
  return std::nullopt;
}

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

XmlElement readXmlDocument(const QByteArray& document) {
  QXmlStreamReader reader(document);
  XmlElement root;
  QList<XmlElement*> open;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        throw XmlFormatError("XML answer with a document type declaration refused");
      case QXmlStreamReader::StartElement: {
        if (open.size() == kMaxDocumentDepth) {
          throw DocumentDecodeError("XML document nested deeper than " + std::to_string(kMaxDocumentDepth) +
                                    " levels");
        }
        XmlElement* element = &root;
        if (!open.isEmpty()) {
          XmlElement* parent = open.last();
          element = &parent->children.emplace_back();
          element->offsetInParentText = parent->ownText.size();
        }
        element->name = reader.name().toString();
        element->attributes = reader.attributes();
        open.append(element);
        break;
      }
      case QXmlStreamReader::EndElement:
        open.removeLast();
        break;
      case QXmlStreamReader::Characters:
        if (!open.isEmpty()) {
          open.last()->ownText.append(reader.text());
        }
        break;
      case QXmlStreamReader::EntityReference:
        // Only the five predefined entities are ever expanded; anything else is refused.
        throw XmlFormatError("XML answer with an undeclared entity refused");
      default:
        break;
    }
  }
  if (reader.hasError()) {
    failXml(reader);
  }
  return root;
}

}  // namespace lirafon
