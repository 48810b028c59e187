#pragma once

#include <QString>

#include "core/settings/path_replacement.h"

namespace lirafon {

#include <optional>

// Why the rule cannot work, or none for a blank rule and one that can: a rule needs the comma
// that separates the text to find from its replacement, and a text to find.
std::optional<QString> pathReplacementProblem(const QString& rule);

// The line under the rule's input: for a blank rule the sentence that says what the rule is
// for, for a rule that cannot work why, otherwise the rule as read, "from -> to".
QString pathReplacementSummary(const QString& rule);

}  // namespace lirafon
