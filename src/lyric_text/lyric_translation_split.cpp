/*
 * Separates a bilingual lyric into two LRC texts. The parsed texts of each time go to
 * TimedLyricLines::addSettled, and a single text, which it declines, goes to addSingleText to be
 * checked for brackets.
 */
#include "lyric_text/lyric_translation_split.h"

#include "lyric_text/lrc_parser.h"
#include "lyric_text/timed_lyric_lines.h"

namespace lirafon {

namespace {

void addSingleText(TimedLyricLines& lines, qint64 time, const QString& text) {
  const qsizetype open = text.indexOf(u'【');
  const qsizetype close = text.indexOf(u'】');
  // A "】" at the very end also ensures that the "【" stands before it, so the cut length below is
  // never negative. "Hello 【你好】" gives "Hello" and "你好".
  if (open < 0 || close != text.size() - 1) {
    lines.addMain(time, text);
    return;
  }
  lines.addMain(time, text.first(open).trimmed());
  lines.setTranslation(time, text.sliced(open + 1, close - open - 1));
}

}  // namespace

QStringList splitLyricTranslation(const QString& text) {
  const ParsedLyric parsed = parseLrc(text);
  if (parsed.second.isEmpty()) {
    return {text, QString()};
  }
  TimedLyricLines lines;
  for (const auto& [time, texts] : parsed.second) {
    if (!lines.addSettled(time, texts)) {
      addSingleText(lines, time, texts.first());
    }
  }
  return {lines.mainText(parsed.first), lines.translationText()};
}

}  // namespace lirafon
