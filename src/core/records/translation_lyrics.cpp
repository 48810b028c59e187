/*
 * Measures how Latin each half of a split lyric line is and prints the difference with both texts.
 */
#include "core/records/translation_lyrics.h"

#include "core/records/printed_form.h"

namespace lirafon {

double latinLetterRatio(const QString& text) {
  qsizetype kept = 0;
  qsizetype latin = 0;
  for (const QChar c : text) {
    if (c.isSpace()) continue;
    ++kept;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ++latin;
  }
  // Text that is empty or all whitespace would otherwise divide zero by zero.
  return kept == 0 ? 0.0 : static_cast<double>(latin) / static_cast<double>(kept);
}

// Positive when the lyric is the more Latin side: "Hello" over "你好" gives 1 - 0 = 1.
double TranslationLyrics::diffRatio() const {
  return latinLetterRatio(lyric) - latinLetterRatio(translation);
}

QString TranslationLyrics::toString() const {
  return PrintedForm(QStringLiteral("TranslationLyrics"))
      .field("lyric", lyric)
      .field("translation", translation)
      .field("diffRatio", diffRatio())
      .text();
}

}  // namespace lirafon
