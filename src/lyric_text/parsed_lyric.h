#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/records/pair.h"

namespace lirafon {

// The texts of a lyric by time in milliseconds, the times in the order they first appeared and
// the texts of one time in the order they appeared.
class LyricTimeMap {
 public:
  struct Entry {
    qint64 time = 0;
    QStringList texts;

    bool operator==(const Entry&) const = default;
  };

  void add(qint64 time, const QString& text);

  const QList<Entry>& entries() const { return entries_; }
  QList<Entry>::const_iterator begin() const { return entries_.begin(); }
  QList<Entry>::const_iterator end() const { return entries_.end(); }
  qsizetype size() const { return entries_.size(); }
  bool isEmpty() const { return entries_.isEmpty(); }

  bool operator==(const LyricTimeMap& other) const { return entries_ == other.entries_; }

 private:
  QList<Entry> entries_;
  QHash<qint64, qsizetype> indexByTime_;
};

// `first`: the metadata lines (lines that start with "[" but carry no time tag), whole and in
// order; `second`: the timed texts.
using ParsedLyric = Pair<QStringList, LyricTimeMap>;

}  // namespace lirafon
