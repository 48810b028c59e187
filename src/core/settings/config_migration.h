#pragma once

namespace lirafon {

// Brings the loaded settings from configuration version 0 to 1: the single server of the old
// layout (held in the library group) becomes a profile of the server registry, added without
// taking the current place from a server already current. The new version is stored only after
// the migration went through, so a failed one is tried again at the next start.
void migrateConfig();

}  // namespace lirafon
