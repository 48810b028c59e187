/*
 * Stores main lines and translations in two maps keyed by time and writes them out as LRC text.
 * Callers first file all texts, in any order of time, and then ask for the output; the maps' key
 * order sorts it. mainText and interleavedText share linesText and differ only in its flag.
 */
#include "lyric_text/timed_lyric_lines.h"

#include "lyric_text/lrc_time_tag.h"

namespace lirafon {

void TimedLyricLines::addMain(qint64 time, const QString& line) {
  mainLines_[time].append(line);
}

void TimedLyricLines::setTranslation(qint64 time, const QString& line) {
  // A time has one translation, so a later one replaces the earlier, whereas main lines of one
  // time add up.
  translations_[time] = line;
}

bool TimedLyricLines::addSettled(qint64 time, const QStringList& texts) {
  if (texts.size() >= 3) {
    mainLines_[time].append(texts);
    return true;
  }
  if (texts.size() == 2) {
    addMain(time, texts.first());
    setTranslation(time, texts.last());
    return true;
  }
  return false;
}

QString TimedLyricLines::mainText(const QStringList& metadata) const {
  return linesText(metadata, false);
}

QString TimedLyricLines::translationText() const {
  QStringList lines;
  for (const auto& [time, text] : translations_) {
    lines.append(lrcTimeTag(time) + text);
  }
  return lines.join(QLatin1Char('\n'));
}

QString TimedLyricLines::interleavedText(const QStringList& metadata) const {
  return linesText(metadata, true);
}

QString TimedLyricLines::linesText(const QStringList& metadata, bool withTranslations) const {
  QStringList lines = metadata;
  for (const auto& [time, texts] : mainLines_) {
    const QString tag = lrcTimeTag(time);
    for (const QString& text : texts) {
      lines.append(tag + text);
    }
    // The end iterator stands both for "not wanted" and "not found", so one check covers both. A
    // translation whose time has no main line is not written here.
    const auto translation = withTranslations ? translations_.find(time) : translations_.end();
    if (translation != translations_.end()) {
      lines.append(tag + translation->second);
    }
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace lirafon
