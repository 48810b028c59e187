#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>

#include "servers/xml_element.h"

namespace lirafon {

// A recorded-shape answer of tests/fixtures/subsonic.
inline QByteArray subsonicFixture(const QString& name) {
  QFile file(QStringLiteral(LIRAFON_FIXTURES_DIR "/subsonic/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("missing fixture " + name.toStdString());
  }
  return file.readAll();
}

// The first child of the fixture's envelope.
inline XmlElement subsonicFixtureBody(const QString& name) {
  return readXmlDocument(subsonicFixture(name)).children.first();
}

}  // namespace lirafon
