#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace lirafon {

// One time tag found in a text.
struct LrcTimeTag {
  qsizetype position = 0;  // of its "["
  qsizetype length = 0;    // up to and including its "]"
  qint64 time = 0;         // milliseconds

  bool operator==(const LrcTimeTag&) const = default;
};

// The tags "[m:s.f]" and "[m:s:f]" (each part one or more ASCII digits) in order of position.
// The fraction is read by its digits: one is tenths, two are hundredths, three or more are
// milliseconds (only the first three count), so the common "[00:12.50]" is 12,500 ms. Seconds
// of 60 or more count as they stand. A tag whose time does not fit in 64 bits is left out.
QList<LrcTimeTag> findFractionalTimeTags(QStringView text);
// The tags "[m:s]", read and left out in the same way.
QList<LrcTimeTag> findPlainTimeTags(QStringView text);

// The tag every writer of lyrics puts before a line: "[" + whole minutes (not wrapped at 60,
// at least two digits) + ":" + seconds (two digits) + "." + milliseconds (three digits) + "]",
// e.g. "[62:05.007]". A negative time is written as 0.
QString lrcTimeTag(qint64 time);

}  // namespace lirafon
