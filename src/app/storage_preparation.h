#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace lirafon {

// Creates lf_caches under the root and songs inside it, each only when missing.
void ensureAudioCacheFolder(const QString& rootPath);

// Fixes the process's storage folders from the platform's directories (`storageFolders`) and
// creates them, then clears the cached-file paths of songs whose file is gone.
QCoro::Task<> prepareStoragePaths();

// Clears, in one batch, the cached-file path of every local song state whose file no longer
// exists, and logs how many it cleared; writes and logs nothing when every file is there.
QCoro::Task<> repairLocalSongPaths();

}  // namespace lirafon
