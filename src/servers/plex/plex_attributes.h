#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

#include "servers/xml_element.h"

namespace lirafon {

// The attributes of one element of a Plex answer, read by the protocol's typing rules: names
// are exact; an *integer* that is present but not a decimal integer fails the read with
// XmlFormatError, an *integer or none* gives none instead; a *decimal* that is absent or not a
// number is 0; a flag is true exactly when its text is "1".
class PlexAttributes {
 public:
  explicit PlexAttributes(const XmlElement& element) : element_(element) {}

  std::optional<QString> text(QStringView name) const { return element_.attribute(name); }
  QString text(QStringView name, const QString& fallback) const;
  qint64 integer(QStringView name, qint64 fallback) const;
  std::optional<qint64> integerOrNone(QStringView name, qint64 fallback) const;
  double decimal(QStringView name) const;
  bool flag(QStringView name) const;
  // The text split at every comma; empty when absent.
  QStringList list(QStringView name) const;
  // An epoch-seconds attribute (see plexEpochToDateTime).
  std::optional<QDateTime> epoch(QStringView name) const;
  QDateTime epochOrNow(QStringView name) const;
  // An ISO date text in local time; the time of the read when absent or not a date.
  QDateTime dateTextOrNow(QStringView name) const;
  // "userRating" is exactly 10: the server's form of a favourite.
  bool isFavourite() const { return decimal(u"userRating") == 10.0; }

 private:
  const XmlElement& element_;
};

// Epoch seconds as a local date-time: none when the text is absent or empty; XmlFormatError
// when it is not a decimal integer; std::range_error naming "millisecondsSinceEpoch" when the
// milliseconds lie outside ±8,640,000,000,000,000.
std::optional<QDateTime> plexEpochToDateTime(const std::optional<QString>& text);

}  // namespace lirafon
