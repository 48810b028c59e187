#pragma once

namespace lirafon {

// Every error the toolkit reports (critical and fatal messages) is logged as an error; an
// exception that nothing caught is logged before the process ends.
void installErrorHook();

}  // namespace lirafon
