#pragma once

#include <QString>

#include "core/settings/path_replacement.h"

namespace lirafon {

// The line under the rule's input: for a blank rule the sentence that says what the rule is
// for, otherwise the rule as read, "from -> to".
QString pathReplacementSummary(const QString& rule);

}  // namespace lirafon
