#pragma once

#include <QWidget>

#include <functional>

namespace lirafon {

// What the settings pages show that another screen builds; the view set-up fills it.
struct SettingsOpeners {
  // The sleep timer's sheet, for the side panel.
  std::function<QWidget*()> buildSleepTimerSheet;
};

// Puts the settings page, the connection lines and host edit pages, the custom API, latest
// request and about pages, and the pages of the look, of playback and of help on their
// routes. Each page takes its notifiers from the main window's shell when it is opened.
void registerSettingsPages(SettingsOpeners openers);

}  // namespace lirafon
