#include "ui/settings/path_replacement.h"

#include "core/text_pair.h"

namespace lirafon {

namespace {

QString unescaped(QString text) {
  return text.replace(QStringLiteral("\\,"), QStringLiteral(","));
}

}  // namespace

PathReplacement parsePathReplacement(const QString& rule) {
  QString found;
  QString rest = rule;
  while (true) {
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0) {
      return {unescaped(found + rest), QString()};
    }
    if (comma > 0 && rest.at(comma - 1) == u'\\') {
      found += rest.left(comma + 1);
      rest = rest.mid(comma + 1);
      continue;
    }
    return {unescaped(found + rest.left(comma)), unescaped(rest.mid(comma + 1))};
  }
}

QString pathReplacementSummary(const QString& rule) {
  if (rule.trimmed().isEmpty()) {
    return tr2(QStringLiteral("配置后可在歌曲详情页跳转至对应网页"),
               QStringLiteral("After configuration, you can jump to the corresponding webpage from the song details page."));
  }
  const PathReplacement replacement = parsePathReplacement(rule);
  return replacement.from + QStringLiteral(" -> ") + replacement.to;
}

}  // namespace lirafon
