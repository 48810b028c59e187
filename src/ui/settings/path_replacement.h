#pragma once

#include <QString>

namespace lirafon {

// One replacement in a song's path: the first occurrence of `from` (plain text) becomes `to`.
struct PathReplacement {
  QString from;
  QString to;

  bool operator==(const PathReplacement&) const = default;
};

// The rule "from,to": the first comma without a backslash before it separates the two, and in
// both "\," stands for a comma; everything after the separator is `to`, further commas
// included. A rule without such a comma is all `from`.
PathReplacement parsePathReplacement(const QString& rule);

// The line under the rule's input: for a blank rule the sentence that says what the rule is
// for, otherwise the rule as read, "from -> to".
QString pathReplacementSummary(const QString& rule);

}  // namespace lirafon
