#pragma once

#include <QObject>

class QWidget;

namespace lirafon {

class Navigator;

// The window's shortcuts that no menu carries: Alt + Left goes back a page when there is one,
// Alt + Space shows the now-playing page, and the keyboard's search key opens the search page
// from the home page. They are window shortcuts of the content, so they work whatever has the
// focus inside the window, or when nothing has: a key event only bubbles up from the focused
// widget, and a focused button takes Space (with Alt held too) as its own click.
class AppKeyHandler : public QObject {
  Q_OBJECT

 public:
  AppKeyHandler(QWidget& content, Navigator& navigator);

 private:
  void openSearchFromHome();

  Navigator& navigator_;
};

}  // namespace lirafon
