#include "ui/desktop_lyrics/desktop_lyrics_set_up.h"

#include <QObject>

#include "app/desktop_lyrics/desktop_lyric_link.h"
#include "playback/playback_controller.h"
#include "ui/desktop_lyrics/desktop_lyric_window.h"

namespace lirafon {

void startDesktopLyrics(QObject& owner) {
  auto* channel = new DesktopLyricWindowChannel;
  auto* link = new DesktopLyricLink(*channel, PlaybackController::instance(), systemClock(), &owner);
  // The window goes with the link, before the application object.
  QObject::connect(link, &QObject::destroyed, [channel] { delete channel; });
  installDesktopLyricLink(link);
}

}  // namespace lirafon
