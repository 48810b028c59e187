#pragma once

#include <QDateTime>
#include <QString>

namespace lirafon {

// True for names the log writer gives its files: "lirafon-" + yyyy-MM-dd + ".log".
bool isLogFileName(const QString& name);

// Deletes the log files of the folder (regular files with log file names, never links or
// anything they point to) whose age in whole days exceeds 7.
void pruneOldLogFiles(const QString& folder, const QDateTime& now);

}  // namespace lirafon
