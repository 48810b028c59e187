#pragma once

#include <QString>

#include <optional>

namespace lirafon {

// How much audio the file holds, in milliseconds, as far as its bytes go: where the header
// announces the length of the whole stream (the frame count of an MP3's VBR header), the length
// is scaled down to the part of the stream that is there. TagLib reads it, or for raw AAC (ADTS)
// the frames present are counted. None when neither finds audio in it. The format is found from
// the content, so a partial file's name need not end in its suffix. A format whose header alone
// gives the length (FLAC, MP4) says the whole length even when its end is missing.
std::optional<qint64> storedAudioMilliseconds(const QString& path);

}  // namespace lirafon
