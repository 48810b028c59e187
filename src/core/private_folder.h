#pragma once

#include <QString>

#include <sys/types.h>
#include <unistd.h>

#include <optional>

namespace lirafon {

// Makes `path` a folder only `owner` can enter. Missing folders on the way are made with mode
// 0700. An existing folder is taken only when it, and a link standing in its place, belong to
// `owner`; one that others could enter is closed to them (0700). Another user who made the
// folder first could read what is kept there or plant files in it, so such a folder is refused.
//
// None when the folder is ready; otherwise why it was refused.
std::optional<QString> preparePrivateFolder(const QString& path, uid_t owner = ::geteuid());

}  // namespace lirafon
