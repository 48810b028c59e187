#include "ui/settings/path_replacement.h"

#include "core/text_pair.h"

namespace lirafon {

QString pathReplacementSummary(const QString& rule) {
  if (rule.trimmed().isEmpty()) {
    return tr2(QStringLiteral("配置后可在歌曲详情页跳转至对应网页"),
               QStringLiteral("After configuration, you can jump to the corresponding webpage from the song details page."));
  }
  const PathReplacement replacement = parsePathReplacement(rule);
  return replacement.from + QStringLiteral(" -> ") + replacement.to;
}

}  // namespace lirafon
