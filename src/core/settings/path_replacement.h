#pragma once

#include <QString>

namespace lirafon {

// One replacement rule of the custom API's song-detail link: the text to find and what takes
// its place.
struct PathReplacement {
  QString from;
  QString to;

  bool operator==(const PathReplacement&) const = default;
};

// Reads a rule written as the text to find, a comma and the replacement. The first comma
// without a backslash before it separates them; everything after it is the replacement, further
// commas included; "\," stands for a comma in both. Without such a comma the rule is all "from".
PathReplacement parsePathReplacement(const QString& rule);

// Whether the rule holds the comma that separates the text to find from the replacement.
bool hasReplacementSeparator(const QString& rule);

// The path with every occurrence of the rule's text (plain text, not a pattern) replaced. A rule
// whose text to find is empty changes nothing: an empty text would match between every
// character.
QString replacedPath(const QString& path, const PathReplacement& rule);

}  // namespace lirafon
