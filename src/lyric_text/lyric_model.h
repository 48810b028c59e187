#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lirafon {

// The timed lines of a song's lyric as the lyric views show them: each line of the main LRC
// text with the translation at its time, from its own time until the next line's (the last
// line lasts to the end).
class LyricModel {
 public:
  struct Line {
    QString text;
    QString translation;
    qint64 start = 0;  // ms
  };

  LyricModel() = default;
  // `main` and `translation` are LRC texts ("" when absent); empty lines follow the theme's
  // `ignoreEmptyLine` as parsing does.
  LyricModel(const QString& main, const QString& translation);
  LyricModel(const QString& main, const QString& translation, bool ignoreEmptyLine);

  const QList<Line>& lines() const { return lines_; }
  bool isEmpty() const { return lines_.isEmpty(); }
  qsizetype size() const { return lines_.size(); }

  // The line whose time span holds `time` (ms), found by binary search; before the first line
  // the first, after the last one's start the last. None without lines.
  std::optional<int> lineAt(qint64 time) const;

 private:
  QList<Line> lines_;
};

}  // namespace lirafon
