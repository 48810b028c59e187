#pragma once

namespace lirafon {

// Puts the settings page, the connection lines and host edit pages, the custom API, latest
// request and about pages, and the pages of the look, of playback and of help on their
// routes. Each page takes its notifiers from the main window's shell when it is opened.
void registerSettingsPages();

}  // namespace lirafon
