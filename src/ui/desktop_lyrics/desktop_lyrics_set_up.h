#pragma once

class QObject;

namespace lirafon {

// Starts the desktop lyrics for the life of `owner`: the window channel, and the link that
// follows playback and the lifecycle, installed as the process's link.
void startDesktopLyrics(QObject& owner);

}  // namespace lirafon
