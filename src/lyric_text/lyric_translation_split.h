#pragma once

#include <QString>
#include <QStringList>

namespace lirafon {

// Exactly two texts: the main LRC text (the metadata lines, then the lines in the song's own
// language) and the translation LRC text ("" when there is none). Of the texts at one time, two
// are a line and its translation and three or more are all lines; a single text
// "line【translation】" whose first "】" is its last character is cut at its first "【". A text
// without timed lines comes back unchanged as the main text.
QStringList splitLyricTranslation(const QString& text);

}  // namespace lirafon
