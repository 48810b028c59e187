/*
 * Turns LRC text into metadata lines and timed texts in one pass over its lines. Each line is cut
 * after its last "]": the left part is searched for time tags, the right part becomes the text.
 * The one-argument parseLrc only looks up the setting and passes it on.
 */
#include "lyric_text/lrc_parser.h"

#include <QRegularExpression>

#include "core/settings/app_settings.h"
#include "core/settings/theme_settings.h"
#include "lyric_text/lrc_time_tag.h"

namespace lirafon {

namespace {

// Enhanced LRC times each word inside the line; only the words are shown.
QString withoutWordTimes(QString text) {
  if (!text.contains(QLatin1Char('<'))) {
    return text;
  }
  // Static, so the pattern is built once. "<00:12.34>Hel<00:12.80>lo" becomes "Hello"; the second
  // trim removes spaces that stood next to a removed time.
  static const QRegularExpression wordTime(QStringLiteral("<\\d+:\\d+(?:[.:]\\d+)?>"));
  return text.remove(wordTime).trimmed();
}

}  // namespace

ParsedLyric parseLrc(const QString& text, bool ignoreEmptyLine) {
  ParsedLyric parsed;
  for (const QStringView line : QStringView(text).tokenize(u'\n')) {
    if (line.isEmpty() || line.front() != QLatin1Char('[')) {
      continue;
    }
    const qsizetype lastClose = line.lastIndexOf(QLatin1Char(']'));
    // Without a "]" the index is -1, so the tag part is empty and the line ends up as metadata.
    const QStringView tagPart = line.first(lastClose + 1);
    QString lineText = withoutWordTimes(line.sliced(lastClose + 1).trimmed().toString());
    if (lineText.isEmpty()) {
      if (ignoreEmptyLine) {
        continue;
      }
      lineText = QStringLiteral(" ");
    }
    QList<LrcTimeTag> tags = findFractionalTimeTags(tagPart);
    if (tags.isEmpty()) {
      tags = findPlainTimeTags(tagPart);
    }
    if (tags.isEmpty()) {
      parsed.first.append(line.toString());
      continue;
    }
    // A repeated line such as "[00:10.00][00:50.00]Chorus" is filed twice, at 10,000 and 50,000
    // ms.
    for (const LrcTimeTag& tag : tags) {
      parsed.second.add(tag.time, lineText);
    }
  }
  return parsed;
}

ParsedLyric parseLrc(const QString& text) {
  return parseLrc(text, appSettings().themeSettings().ignoreEmptyLine);
}

}  // namespace lirafon
