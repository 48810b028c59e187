#pragma once

#include <QDateTime>
#include <QString>

namespace lirafon {

// True for a null or empty text, or one made only of Unicode White_Space characters and U+FEFF.
bool isNullOrBlank(const QString& text);

// "a - b" when both are not blank, else whichever is not blank (empty when neither is).
QString joinWithDash(const QString& a, const QString& b);

// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
QString md5Hex(const QString& text);

// Replaces the tokens yyyy yy MM M dd d HH H mm m ss s SSS S of the pattern by the date's
// fields. Stored date texts, log file names and LRC time tags are written by it, so its
// output (including "SSS" giving "05" for 5 ms) must not change.
QString formatDate(const QDateTime& date, const QString& pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss"));

// The size in the largest fitting binary unit: "0 B", "1.50 KB", "1 MB".
QString formatByteSize(qint64 bytes, int decimals = 0);

}  // namespace lirafon
