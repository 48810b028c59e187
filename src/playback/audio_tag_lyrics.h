#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace lirafon {

// The lyrics embedded in the tags of a complete audio file; none when the tags hold none.
// Throws std::runtime_error when the file cannot be read as audio.
std::optional<QString> embeddedLyrics(const QString& path);

// Reads the file's lyrics off the event loop (a tag reader may scan a whole file) and, back on
// it, fires SongTagsReadEvent when the tags hold lyrics; a failure is logged, never thrown.
QCoro::Task<void> announceEmbeddedLyrics(QString songId, QString path);

}  // namespace lirafon
