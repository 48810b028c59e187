#pragma once

#include <QString>

namespace lirafon {

// Characters A-Z and a-z divided by the characters left after removing whitespace; 0 when
// nothing is left.
double latinLetterRatio(const QString& text);

// One way of splitting a lyric line into the lyric and its translation.
struct TranslationLyrics {
  QString lyric;
  QString translation;

  // latinLetterRatio(lyric) - latinLetterRatio(translation), computed on each call.
  double diffRatio() const;
  QString toString() const;
};

}  // namespace lirafon
