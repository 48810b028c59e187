#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace lirafon {

// What the focused widget is, as far as Space and Return care.
enum class FocusedControl { none, textField, button, other };

// Where a Space with no modifier goes.
enum class SpaceTarget { text, control, shortcut };

// A text field being edited types the space; a button the user reached from the keyboard (Tab,
// the arrows, or the program handing it the focus) presses it; anything else leaves Space to
// the window's Play/Pause, so a button the pointer just pressed does not take it again.
SpaceTarget spaceTargetFor(FocusedControl focused, bool focusedFromKeyboard);

FocusedControl focusedControlOf(const QWidget* widget);

// Gives the page's rows or cards the focus as the page comes, unless a text field elsewhere is
// being edited: a page that comes by the keyboard is then answered by the arrows at once. A
// field of the page itself cannot be in use yet; it holds the focus only because the page it
// replaced took the focus with it as it hid.
void focusUnlessTyping(QWidget& rows, const QWidget& page);

// Return or the keypad's Enter, with no modifier held.
bool isReturnKey(const QKeyEvent& key);

// Whether the widget's focus is shown: it came from the keyboard (Tab, the arrows, or the
// program handing it the focus), or the keys have moved in it since; not when a press of the
// pointer gave it, or pressed in it since. The rule Space follows for buttons. Without the
// window's keyboard rules (a view on its own) every focus is shown.
bool showsKeyboardFocus(const QWidget& widget);

// The keyboard rules of one window: a press of the pointer outside the text field being edited
// takes the focus out of it (the page, a filter, a theme switch are no text to type into);
// Space goes where `spaceTargetFor` says; Return presses a focused button, whatever kind.
class KeyboardFocusPolicy : public QObject {
  Q_OBJECT

 public:
  explicit KeyboardFocusPolicy(QWidget& window);
  ~KeyboardFocusPolicy() override;

  // The focus on the widget came from the keyboard, as `showsKeyboardFocus` tells.
  bool focusedFromKeyboard(const QWidget& widget) const;
  bool inWindow(const QObject* watched) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onPointerPress(QWidget* pressed);

  QPointer<QWidget> window_;
  // The widget that last took the focus, and whether it came from the pointer.
  QPointer<QWidget> focused_;
  bool focusedByPointer_ = false;
};

}  // namespace lirafon
