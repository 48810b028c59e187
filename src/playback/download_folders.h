#pragma once

#include <QString>
#include <QStringList>

namespace lirafon {

// The folders the download worker has written songs into, beside the default download folder:
// a song downloaded into a folder the user chose may be deleted from there later, while a file in
// a folder the program never wrote to is never deleted, whatever a row of the library says. Kept
// in the preferences store under "download_folders" as {"folders": [...]}, each folder once.
QStringList downloadFolders();
void rememberDownloadFolder(const QString& folder);

}  // namespace lirafon
