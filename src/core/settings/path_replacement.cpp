/*
 * Splits a replacement rule at its first unescaped comma and applies the result to a path as plain
 * text.
 */
#include "core/settings/path_replacement.h"

#include <QRegularExpression>

namespace lirafon {

namespace {

QString unescapedCommas(QString text) {
  return text.replace(QStringLiteral("\\,"), QStringLiteral(","));
}

}  // namespace

PathReplacement parsePathReplacement(const QString& rule) {
  QString found;
  QString rest = rule;
  while (true) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0) {
      return {unescapedCommas(found + rest), QString()};
    }
    // An escaped comma moves to "found" with its backslash and the search goes on behind it:
    // "a\,b,c,d" first gives found "a\," and rest "b,c,d", then from "a,b" and to "c,d".
    if (comma > 0 && rest.at(comma - 1) == QLatin1Char('\\')) {
      found += rest.left(comma + 1);
      rest = rest.mid(comma + 1);
      continue;
    }
    return {unescapedCommas(found + rest.left(comma)), unescapedCommas(rest.mid(comma + 1))};
  }
}

// Tells "x," from "x": both parse to an empty replacement, which would delete "x" from a path.
bool hasReplacementSeparator(const QString& rule) {
  static const QRegularExpression unescapedComma(QStringLiteral(R"((?<!\\),)"));
  return rule.contains(unescapedComma);
}

QString replacedPath(const QString& path, const PathReplacement& rule) {
  if (rule.from.isEmpty()) {
    return path;
  }
  QString replaced = path;
  return replaced.replace(rule.from, rule.to);
}

}  // namespace lirafon
