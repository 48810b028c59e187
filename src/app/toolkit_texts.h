#pragma once

namespace lirafon {

// The toolkit's own texts of its standard controls (dialog buttons, text field menus) in the
// program's language: Qt's Chinese translation when the locale is Chinese. Returns whether a
// translation was installed.
bool installToolkitTexts();

}  // namespace lirafon
