#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace lirafon {

// The main lines and translations of a lyric by time, as the splitters and the translator sort
// them out before writing LRC text again. Times come out ascending, each line behind the tag of
// its time.
class TimedLyricLines {
 public:
  void addMain(qint64 time, const QString& line);
  void setTranslation(qint64 time, const QString& line);
  // The texts of one time when their number decides them: three or more are all main lines,
  // two are a main line and its translation. False, and nothing filed, for a single text.
  bool addSettled(qint64 time, const QStringList& texts);

  // The metadata lines, then every main line.
  QString mainText(const QStringList& metadata) const;
  // Every translation.
  QString translationText() const;
  // The metadata lines, then for each time its main lines followed by its translation.
  QString interleavedText(const QStringList& metadata) const;

 private:
  QString linesText(const QStringList& metadata, bool withTranslations) const;

  std::map<qint64, QStringList> mainLines_;
  std::map<qint64, QString> translations_;
};

}  // namespace lirafon
