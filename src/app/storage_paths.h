#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace lirafon {

// The storage folders that start-up fixes: the temporary directory (the audio cache lives in
// lf_caches/songs under it), the downloaded music (songs under the application-support
// directory) and the custom backgrounds (lf_caches/bg there). Empty before start-up set them.
QString tempRootPath();
QString musicFolderPath();
QString backgroundFolderPath();

// Creates lf_caches under the root and songs inside it, each only when missing.
void ensureAudioCacheFolder(const QString& rootPath);

// Sets and creates the storage folders, then clears the cached-file paths of songs whose file is
// gone.
QCoro::Task<> prepareStoragePaths();

// Clears, in one batch, the cached-file path of every local song state whose file no longer
// exists, and logs how many it cleared; writes and logs nothing when every file is there.
QCoro::Task<> repairLocalSongPaths();

}  // namespace lirafon
