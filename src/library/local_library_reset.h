#pragma once

#include <QCoroTask>
#include <QStringList>

#include "core/storage_folders.h"

namespace lirafon {

// Empties the local library when the account changes (a sign-in, a sign-out): every row of the
// library's tables in one transaction (a failure throws and leaves them all as they were), then
// the files of the audio cache (the caches' "songs"), the cover cache ("assets") and the
// download folder, which is made again, empty; each count is logged as "清理" + n + what. A
// file that cannot be deleted is logged and the rest still goes; the files left behind are
// given back, so that the user can be told once.
QCoro::Task<QStringList> clearLocalLibrary(StorageFolders folders);

}  // namespace lirafon
