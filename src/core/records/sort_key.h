#pragma once

#include <QString>
#include <QStringList>

namespace lirafon {

// Left-pads one run of decimal digits with "0" to 10 characters; longer runs stay as they are.
QString padDigitRun(const QString& digits);
// Replaces every run of the digits 0-9 in `text` by its padded form.
QString padDigitRuns(const QString& text);
// Every run of Chinese characters (U+4E00-U+9FA5 and U+3007) becomes the first letters of its
// pinyin syllables, the run read as one text so that a reading can follow the context (重庆 gives
// "cq", 重 alone "z"); every other character stays. "Echo 月光" gives "Echo yg".
QString shortPinyin(const QString& text);
// The sort key of a text: its short pinyin in lower case.
QString sortKeyOf(const QString& text);
// The sort key of a song title: digit runs padded, then as sortKeyOf.
QString titleSortKeyOf(const QString& title);
// The index letter of an artist name: the upper-cased short pinyin of its first character
// when that is a letter A-Z, else "#".
QString indexTypeOf(const QString& name);

}  // namespace lirafon
