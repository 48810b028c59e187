#pragma once

class QKeyEvent;

namespace lirafon {

class Navigator;

// The window's shortcuts that no menu carries, for the key events no view inside the window
// took: Alt + Left goes back a page when there is one, Alt + Space shows the now-playing page,
// and the keyboard's search key (without Alt) opens the search page from the home page.
// It never takes an event, so other handlers still see it.
class AppKeyHandler {
 public:
  explicit AppKeyHandler(Navigator& navigator) : navigator_(navigator) {}

  void onKey(const QKeyEvent& event);

 private:
  Navigator& navigator_;
};

}  // namespace lirafon
