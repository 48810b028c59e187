#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lirafon {

// The newest log file below the folder, subfolders included: the file whose path sorts last
// (the daily files carry their date as yyyy-MM-dd). None when the folder holds no file.
std::optional<QString> newestLogFile(const QString& folder);

// The file's last `count` lines, read from its end: never more than `maxBytes` of it, however
// large the file or long its lines (a line cut by that limit is left out). A final line break
// ends the last line and starts no empty one. Empty for a file that cannot be read.
QStringList lastLinesOf(const QString& path, int count, qint64 maxBytes = 8 * 1024 * 1024);

}  // namespace lirafon
