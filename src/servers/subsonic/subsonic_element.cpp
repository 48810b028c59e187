#include "servers/subsonic/subsonic_element.h"

#include <QXmlStreamReader>

#include <string>

#include "core/json_decode.h"

namespace lirafon {

std::optional<QString> SubsonicElement::attribute(QStringView attributeName) const {
  for (const QXmlStreamAttribute& each : attributes) {
    if (each.name() == attributeName) {
      return each.value().toString();
    }
  }
  return std::nullopt;
}

const SubsonicElement* SubsonicElement::firstChild(QStringView childName) const {
  for (const SubsonicElement& child : children) {
    if (child.name == childName) {
      return &child;
    }
  }
  return nullptr;
}

QList<const SubsonicElement*> SubsonicElement::childrenNamed(QStringView childName) const {
  QList<const SubsonicElement*> found;
  for (const SubsonicElement& child : children) {
    if (child.name == childName) {
      found.append(&child);
    }
  }
  return found;
}

namespace {

// Recursion is bounded: the reader refuses trees deeper than kMaxDocumentDepth.
void appendText(const SubsonicElement& element, QString& text) {
  const QStringView own(element.ownText);
  qsizetype done = 0;
  for (const SubsonicElement& child : element.children) {
    text += own.sliced(done, child.offsetInParentText - done);
    done = child.offsetInParentText;
    appendText(child, text);
  }
  text += own.sliced(done);
}

[[noreturn]] void failXml(const QXmlStreamReader& reader) {
  throw SubsonicFormatError(QStringLiteral("XML error at line %1: %2")
                                .arg(reader.lineNumber())
                                .arg(reader.errorString())
                                .toStdString());
}

}  // namespace

QString SubsonicElement::text() const {
  QString full;
  appendText(*this, full);
  return full;
}

SubsonicElement readSubsonicXml(const QByteArray& document) {
  QXmlStreamReader reader(document);
  SubsonicElement root;
  QList<SubsonicElement*> open;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        throw SubsonicFormatError("XML answer with a document type declaration refused");
      case QXmlStreamReader::StartElement: {
        if (open.size() == kMaxDocumentDepth) {
          throw DocumentDecodeError("XML document nested deeper than " + std::to_string(kMaxDocumentDepth) +
                                    " levels");
        }
        SubsonicElement* element = &root;
        if (!open.isEmpty()) {
          SubsonicElement* parent = open.last();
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
        throw SubsonicFormatError("XML answer with an undeclared entity refused");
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
