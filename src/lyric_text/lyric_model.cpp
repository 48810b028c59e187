#include "lyric_text/lyric_model.h"

#include <QHash>

#include <algorithm>

#include "core/settings/app_settings.h"
#include "core/settings/theme_settings.h"
#include "lyric_text/lrc_parser.h"

namespace lirafon {

LyricModel::LyricModel(const QString& main, const QString& translation)
    : LyricModel(main, translation, appSettings().themeSettings().ignoreEmptyLine) {}

LyricModel::LyricModel(const QString& main, const QString& translation, bool ignoreEmptyLine) {
  QHash<qint64, QString> translations;
  for (const LyricTimeMap::Entry& entry : parseLrc(translation, ignoreEmptyLine).second) {
    if (!entry.texts.isEmpty()) {
      translations.insert(entry.time, entry.texts.first());
    }
  }
  for (const LyricTimeMap::Entry& entry : parseLrc(main, ignoreEmptyLine).second) {
    for (const QString& text : entry.texts) {
      lines_.append({text, translations.value(entry.time), entry.time});
    }
  }
  // Lines of one time keep the order they were written in.
  std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.start < b.start; });
}

std::optional<int> LyricModel::lineAt(qint64 time) const {
  if (lines_.isEmpty()) {
    return std::nullopt;
  }
  // The first line that starts after the time; the one before it holds the time.
  const auto after =
      std::upper_bound(lines_.begin(), lines_.end(), time, [](qint64 t, const Line& line) { return t < line.start; });
  if (after == lines_.begin()) {
    return 0;
  }
  return static_cast<int>(after - lines_.begin()) - 1;
}

}  // namespace lirafon
