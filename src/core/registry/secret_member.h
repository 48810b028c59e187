#pragma once

#include <QString>

#include "core/records/json_reader.h"

namespace lirafon {

// A required text member that is a secret: the writer puts null in its place, so null reads as
// the empty text (the secure store fills it later) while a missing member still fails the read.
// A text is a value stored in the clear by an older version, kept until it moves to the store.
QString requiredSecretText(const JsonReader& reader, const char* member);

}  // namespace lirafon
