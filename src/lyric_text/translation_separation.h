#pragma once

#include <QString>

namespace lirafon {

// Puts translations written on the lyric's own line ("Hello world 你好世界", "Hello【你好】")
// under the same tag as a line of their own, the form `splitLyricTranslation` reads. A line
// without brackets is cut at the space where the share of Latin letters changes most, on the
// side that most such lines agree on. Returns the text unchanged when it has no timed lines or
// when more than half of its times hold a line that could not be cut that way.
QString separateTranslation(const QString& text);

}  // namespace lirafon
