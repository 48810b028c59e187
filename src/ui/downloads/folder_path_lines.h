#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace lirafon {

// A folder path laid out in lines of at most `width` pixels: lines break only after a "/", so no
// folder's name is cut in two; a name wider than a line shows its start and end around an
// ellipsis, and a path longer than `maxLines` keeps its first lines and its last one with an
// ellipsis line between them.
QStringList folderPathLines(const QString& path, const QFontMetrics& metrics, int width, int maxLines);

}  // namespace lirafon
