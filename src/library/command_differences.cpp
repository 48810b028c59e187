/*
 * Finds how far all texts agree from the front and from the back, then marks what is left in the
 * middle of each one. The HTML function turns such a range into markup by cutting the text at the
 * same offsets.
 */
#include "library/command_differences.h"

#include <algorithm>

namespace lirafon {

QList<HighlightedText> highlightCommandDifferences(const QStringList& texts) {
  qsizetype shortest = texts.isEmpty() ? 0 : texts.first().size();
  for (const QString& text : texts) {
    shortest = std::min(shortest, text.size());
  }
  qsizetype prefix = 0;
  qsizetype suffix = 0;
  bool prefixHolds = true;
  bool suffixHolds = true;
  // Stopping at the shortest text keeps both at() calls in range. Each side freezes at its first
  // mismatch while the other may go on.
  for (qsizetype position = 0; position < shortest && (prefixHolds || suffixHolds); ++position) {
    const QString& first = texts.first();
    const QChar head = first.at(position);
    const QChar tail = first.at(first.size() - 1 - position);
    if (prefixHolds) {
      prefixHolds = std::all_of(texts.begin(), texts.end(), [&](const QString& text) { return text.at(position) == head; });
      prefix = prefixHolds ? position + 1 : prefix;
    }
    if (suffixHolds) {
      suffixHolds = std::all_of(texts.begin(), texts.end(),
                                [&](const QString& text) { return text.at(text.size() - 1 - position) == tail; });
      suffix = suffixHolds ? position + 1 : suffix;
    }
  }
  QList<HighlightedText> highlighted;
  highlighted.reserve(texts.size());
  for (const QString& text : texts) {
    const qsizetype differenceEnd = text.size() - suffix;
    // For /m/b.mp3 and /m/x/b.mp3 the prefix is 3 and the suffix 6. The first text ends its
    // difference at 8 - 6 = 2, before the prefix, and stays unmarked; the second ends at 4, so [3,
    // 4) marks the x. Equal texts give 0 here and stay unmarked too.
    if (differenceEnd <= 0 || prefix >= differenceEnd) {
      highlighted << HighlightedText{text, 0, 0};
    } else {
      highlighted << HighlightedText{text, prefix, differenceEnd};
    }
  }
  return highlighted;
}

QString highlightedHtmlOf(const HighlightedText& text) {
  QString html = QStringLiteral("<p style=\"margin: 0; white-space: pre-wrap;\">");
  // The pieces are cut first and escaped afterwards, because the offsets count characters of the
  // raw text.
  html += text.text.left(text.from).toHtmlEscaped();
  if (text.to > text.from) {
    html += QStringLiteral("<span style=\"background-color: rgba(255, 0, 0, 102);\">") +
            text.text.mid(text.from, text.to - text.from).toHtmlEscaped() + QStringLiteral("</span>");
  }
  html += text.text.mid(std::max(text.from, text.to)).toHtmlEscaped();
  return html + QStringLiteral("</p>");
}

}  // namespace lirafon
