#pragma once

#include <QString>

#include <optional>

namespace lirafon {

// The most bytes (UTF-8) of one file name.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// One path component made from server data (titles, artists, suffixes): "/", "\", NUL and
// control characters become "_", leading dots are dropped, an empty stem becomes "_", and the
// stem is shortened (never inside a character) so that stem + "." + extension stays within
// kMaxFileNameBytes. No extension: the stem alone.
QString safeFileName(const QString& stem, const QString& extension = QString());

// A song id as the start of a file name, reversibly: every UTF-8 byte outside [A-Za-z0-9_-]
// becomes "%" and two upper-case hex digits ("." too, so the id is the name before its first
// "."); the empty id is "%". An id whose encoding exceeds `maxBytes` becomes "~" and its MD5
// digest, which names the file but cannot be read back.
QString fileIdOf(const QString& id, qsizetype maxBytes = kMaxFileNameBytes);
// The id `fileIdOf` encoded; none for a digest name or text that it does not write.
std::optional<QString> idFromFileId(const QString& fileId);

// id + "." + extension for the audio cache, within kMaxFileNameBytes. The extension (a song's
// suffix or a transcoding format's name) goes through the component rules and is kept short.
QString cacheFileName(const QString& id, const QString& extension);
// The song id of a cache file name: the part before its first ".", decoded; none when that part
// is not an encoded id.
std::optional<QString> songIdOfCacheFile(const QString& fileName);
// The name before the first ".": the key under which a song's files (its ".temp" one included)
// belong together, whether or not it can be decoded.
QString cacheFileKey(const QString& fileName);

}  // namespace lirafon
