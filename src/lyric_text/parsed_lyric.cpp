/*
 * Groups lyric texts by time in a list, with a hash from time to list index that spares add a
 * search.
 */
#include "lyric_text/parsed_lyric.h"

namespace lirafon {

void LyricTimeMap::add(qint64 time, const QString& text) {
  const auto found = indexByTime_.constFind(time);
  if (found != indexByTime_.constEnd()) {
    entries_[*found].texts.append(text);
    return;
  }
  indexByTime_.insert(time, entries_.size());
  entries_.append(Entry{time, {text}});
}

}  // namespace lirafon
