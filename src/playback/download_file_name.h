#pragma once

#include <QString>

#include <functional>

namespace lirafon {

// The file name of a download: the title and the suffix as one safe file name (a separator or
// ".." in server data never leads out of the folder), with " (n)" before the suffix for the
// n-th candidate from 2 on, within the longest name a file system takes.
QString numberedDownloadFileName(const QString& title, const QString& suffix, int n);

// The first candidate in the folder at which no file exists yet: Artist - Title.mp3, then
// Artist - Title (2).mp3, and so on. `taken` tells whether a path is in use (a file check when
// not given).
QString uniqueDownloadPath(const QString& folder, const QString& title, const QString& suffix,
                           const std::function<bool(const QString&)>& taken = {});

}  // namespace lirafon
