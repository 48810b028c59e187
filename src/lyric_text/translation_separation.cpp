#include "lyric_text/translation_separation.h"

#include <QList>
#include <QStringList>

#include <cmath>

#include "core/records/translation_lyrics.h"
#include "lyric_text/lrc_parser.h"
#include "lyric_text/timed_lyric_lines.h"

namespace lirafon {

namespace {

// A bracket-less single line waiting for the vote of all such lines.
struct LyricLineSplit {
  qint64 time = 0;
  QString line;
  QList<TranslationLyrics> candidates;
  // The signed difference of the first candidate with the largest absolute one.
  double score = 0;
};

// Every cut at a space: nothing | all, first word | rest, …
LyricLineSplit lineSplitOf(qint64 time, const QString& line) {
  const QStringList words = line.split(QLatin1Char(' '));
  LyricLineSplit split{time, line, {}, 0};
  double best = 0;
  for (qsizetype i = 0; i < words.size(); ++i) {
    TranslationLyrics candidate{words.first(i).join(QLatin1Char(' ')),
                                words.sliced(i).join(QLatin1Char(' '))};
    const double difference = candidate.diffRatio();
    if (std::abs(difference) > best) {
      best = std::abs(difference);
      split.score = difference;
    }
    split.candidates.append(std::move(candidate));
  }
  return split;
}

// The largest absolute difference; among equals the longest lyric, which is the last one.
const TranslationLyrics& chosenCut(const LyricLineSplit& split) {
  const TranslationLyrics* chosen = &split.candidates.first();
  for (const TranslationLyrics& candidate : split.candidates) {
    if (std::abs(candidate.diffRatio()) >= std::abs(chosen->diffRatio())) {
      chosen = &candidate;
    }
  }
  return *chosen;
}

// "lyric【translation】…" with the "【" first; what follows the "】" is dropped.
bool addBracketed(TimedLyricLines& lines, qint64 time, const QString& text) {
  const qsizetype open = text.indexOf(u'【');
  const qsizetype close = text.indexOf(u'】');
  if (open < 0 || close < open) {
    return false;
  }
  lines.addMain(time, text.first(open).trimmed());
  lines.setTranslation(time, text.sliced(open + 1, close - open - 1));
  return true;
}

// Files the voted lines and returns how many stayed whole.
qsizetype addVoted(TimedLyricLines& lines, const QList<LyricLineSplit>& splits, bool latinFirst) {
  qsizetype unsplit = 0;
  for (const LyricLineSplit& split : splits) {
    const bool eligible = split.score >= 0 ? latinFirst : !latinFirst;
    const TranslationLyrics* cut = eligible ? &chosenCut(split) : nullptr;
    if (cut && !cut->lyric.trimmed().isEmpty() && !cut->translation.trimmed().isEmpty()) {
      lines.addMain(split.time, cut->lyric);
      lines.setTranslation(split.time, cut->translation);
    } else {
      lines.addMain(split.time, split.line);
      ++unsplit;
    }
  }
  return unsplit;
}

}  // namespace

QString separateTranslation(const QString& text) {
  const ParsedLyric parsed = parseLrc(text);
  if (parsed.second.isEmpty()) {
    return text;
  }
  TimedLyricLines lines;
  QList<LyricLineSplit> splits;
  qsizetype positive = 0;
  for (const auto& [time, texts] : parsed.second) {
    if (lines.addSettled(time, texts) || addBracketed(lines, time, texts.first())) {
      continue;
    }
    splits.append(lineSplitOf(time, texts.first()));
    positive += splits.last().score > 0 ? 1 : 0;
  }
  const bool latinFirst = positive > splits.size() - positive;
  const qsizetype unsplit = addVoted(lines, splits, latinFirst);
  if (static_cast<double>(unsplit) / static_cast<double>(parsed.second.size()) > 0.5) {
    return text;
  }
  return lines.interleavedText(parsed.first);
}

}  // namespace lirafon
