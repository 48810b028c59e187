#pragma once

#include <QByteArray>
#include <QString>

namespace lirafon {

// The desktop-lyrics window as the main window reaches it: a window of its own that only
// receives messages. A message sent while the window is closed is dropped.
class DesktopLyricChannel {
 public:
  virtual ~DesktopLyricChannel() = default;

  // Whether such a window may be shown; a failure to tell throws and counts as no.
  virtual bool permitted() = 0;
  // Opens the window, which starts from its initial state, with `title` as its title.
  virtual void show(const QString& title) = 0;
  // Tells the user in the main window that the desktop lyrics came on.
  virtual void announce(const QString& text) = 0;
  virtual void close() = 0;
  virtual void send(const QByteArray& message) = 0;
};

}  // namespace lirafon
