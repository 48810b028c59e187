#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lirafon {

// Where a picked background is copied: the milliseconds since the epoch and ".jpg", whatever
// the picture's kind, in the folder; a later millisecond when a file of that name exists, so a
// quick second pick never writes over the first (which may be the saved background).
QString newBackgroundPath(const QString& folder, qint64 nowMs);

// Copies the file's bytes unchanged, chunk by chunk, creating the target's folders. The copy
// appears whole or not at all: on any failure nothing is left at the target. Gives the failure
// as text, none on success.
std::optional<QString> copyBackgroundImage(const QString& source, const QString& target);

// Deletes every entry of the background folder whose path is none of those to keep. An entry
// that cannot be deleted is logged and stays.
void pruneBackgroundFolder(const QString& folder, const QStringList& keep);

}  // namespace lirafon
