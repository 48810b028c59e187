#pragma once

#include <QString>

#include <functional>

#include "servers/part_file.h"

namespace lirafon {

// The file name of a download: the title and the suffix as one safe file name (a separator or
// ".." in server data never leads out of the folder), with " (n)" before the suffix for the
// n-th candidate from 2 on, short enough that its partial file's name fits the file system too.
QString numberedDownloadFileName(const QString& title, const QString& suffix, int n);

// The candidate paths of a download in the folder: Artist - Title.mp3, then
// Artist - Title (2).mp3, and so on.
PartFile::Candidates downloadFileCandidates(const QString& folder, const QString& title, const QString& suffix);

// The first candidate in the folder that is not taken yet, neither by a file nor by another
// download into it (`taken`; PartFile::isNameTaken when not given).
QString uniqueDownloadPath(const QString& folder, const QString& title, const QString& suffix,
                           const std::function<bool(const QString&)>& taken = {});

}  // namespace lirafon
