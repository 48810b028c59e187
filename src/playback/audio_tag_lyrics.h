#pragma once

#include <QString>

#include <optional>

namespace lirafon {

// The lyrics embedded in the tags of a complete audio file; none when the tags hold none.
// Throws std::runtime_error when the file cannot be read as audio.
std::optional<QString> embeddedLyrics(const QString& path);

}  // namespace lirafon
