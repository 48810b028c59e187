#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "core/settings/json_writers.h"
#include "core/settings/player_settings.h"

namespace lirafon {

// The one message from the main window to the desktop-lyrics window, sent whole after every
// change that the window shows. As JSON an object with the keys below; a key that is missing
// when read takes its default.
struct DesktopLyricState {
  bool isPlaying = false;
  // The lyric settings page is open in the main window.
  bool inSettingPage = false;
  // The main window is in the background.
  bool inBackground = false;
  std::optional<QString> firstLine;
  std::optional<QString> secondLine;
  // A line that is none keeps the line the window shows.
  bool useLastLyric = true;
  // The whole player settings group in its stored form; replaces the window's display settings.
  std::optional<PlayerSettings> playerSettings;

  Json toJson() const;
  // Throws RecordReadError when a member has another type.
  static DesktopLyricState fromJson(const Json& object);

  QByteArray toMessage() const;
  // None for a message that is not a JSON object or whose members do not read.
  static std::optional<DesktopLyricState> fromMessage(const QByteArray& message);

  bool operator==(const DesktopLyricState&) const = default;
};

}  // namespace lirafon
