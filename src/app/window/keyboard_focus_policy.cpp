#include "app/window/keyboard_focus_policy.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace lirafon {

namespace {

bool isEditableText(const QWidget* widget) {
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
    return !line->isReadOnly();
  }
  if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
    return !text->isReadOnly();
  }
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
    return !plain->isReadOnly();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
    return combo->isEditable();
  }
  return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

bool isPlainKey(const QKeyEvent* key, Qt::Key wanted) {
  return key->key() == wanted && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The policies of the windows there are: a view asks the one of its window, wherever in the
// window that was installed.
QList<const KeyboardFocusPolicy*>& livePolicies() {
  static QList<const KeyboardFocusPolicy*> policies;
  return policies;
}

// A key that moves the place in a list, a grid or a group of buttons.
bool isMoveKey(const QKeyEvent* key) {
  static const QList<int> moves{Qt::Key_Up,  Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right,
                                Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
  return moves.contains(key->key());
}

}  // namespace

void focusUnlessTyping(QWidget& rows, const QWidget& page) {
  const QWidget* focus = QApplication::focusWidget();
  if (focusedControlOf(focus) != FocusedControl::textField || page.isAncestorOf(focus)) {
    rows.setFocus(Qt::OtherFocusReason);
  }
}

bool isReturnKey(const QKeyEvent& key) {
  return isPlainKey(&key, Qt::Key_Return) || isPlainKey(&key, Qt::Key_Enter);
}

bool showsKeyboardFocus(const QWidget& widget) {
  for (const KeyboardFocusPolicy* policy : std::as_const(livePolicies())) {
    if (policy->inWindow(&widget)) {
      return policy->focusedFromKeyboard(widget);
    }
  }
  return true;
}

SpaceTarget spaceTargetFor(FocusedControl focused, bool focusedFromKeyboard) {
  switch (focused) {
    case FocusedControl::textField:
      return SpaceTarget::text;
    case FocusedControl::button:
      return focusedFromKeyboard ? SpaceTarget::control : SpaceTarget::shortcut;
    case FocusedControl::none:
    case FocusedControl::other:
      break;
  }
  return SpaceTarget::shortcut;
}

FocusedControl focusedControlOf(const QWidget* widget) {
  if (widget == nullptr) {
    return FocusedControl::none;
  }
  // A text field's focus may sit on its inner editor (a spin box's, a combo box's line edit).
  for (const QWidget* part = widget; part != nullptr && !part->isWindow(); part = part->parentWidget()) {
    if (isEditableText(part)) {
      return FocusedControl::textField;
    }
  }
  return qobject_cast<const QAbstractButton*>(widget) != nullptr ? FocusedControl::button : FocusedControl::other;
}

KeyboardFocusPolicy::KeyboardFocusPolicy(QWidget& window) : QObject(&window), window_(&window) {
  qApp->installEventFilter(this);
  livePolicies().append(this);
}

KeyboardFocusPolicy::~KeyboardFocusPolicy() {
  livePolicies().removeOne(this);
  qApp->removeEventFilter(this);
}

bool KeyboardFocusPolicy::focusedFromKeyboard(const QWidget& widget) const {
  return !(focused_ == &widget && focusedByPointer_);
}

bool KeyboardFocusPolicy::inWindow(const QObject* watched) const {
  const auto* widget = qobject_cast<const QWidget*>(watched);
  return widget != nullptr && window_ != nullptr && widget->window() == window_->window();
}

bool KeyboardFocusPolicy::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::FocusIn && type != QEvent::MouseButtonPress && type != QEvent::ShortcutOverride &&
      type != QEvent::KeyPress) {
    return false;
  }
  if (!inWindow(watched)) {
    return false;
  }
  auto* widget = static_cast<QWidget*>(watched);
  if (type == QEvent::FocusIn) {
    focused_ = widget;
    focusedByPointer_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
    return false;
  }
  if (type == QEvent::MouseButtonPress) {
    onPointerPress(widget);
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const FocusedControl control = focusedControlOf(widget);
  const bool fromKeyboard = focusedFromKeyboard(*widget);
  if (type == QEvent::ShortcutOverride) {
    // An accepted override hands the key to the focused widget instead of the window's shortcut.
    if (isPlainKey(key, Qt::Key_Space) && spaceTargetFor(control, fromKeyboard) == SpaceTarget::control) {
      event->accept();
    }
    return false;
  }
  // Seen before the widget moves: the place it moves to shows.
  if (focused_ == widget && isMoveKey(key)) {
    focusedByPointer_ = false;
  }
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (button != nullptr && button->isEnabled() && isReturnKey(*key)) {
    button->click();
    return true;
  }
  return false;
}

void KeyboardFocusPolicy::onPointerPress(QWidget* pressed) {
  QWidget* focus = QApplication::focusWidget();
  // A press on the widget that has the focus already brings no focus event: it is the pointer's
  // all the same.
  if (focus != nullptr && (focus == pressed || focus->isAncestorOf(pressed))) {
    focused_ = focus;
    focusedByPointer_ = true;
  }
  if (focus == nullptr || focus->window() != pressed->window() ||
      focusedControlOf(focus) != FocusedControl::textField) {
    return;
  }
  // The field's own parts (its clear button) are the field; so is the box around an editor.
  for (const QWidget* part = pressed; part != nullptr; part = part->parentWidget()) {
    if (part == focus || focus->isAncestorOf(part) || (isEditableText(part) && part->isAncestorOf(focus))) {
      return;
    }
  }
  focus->clearFocus();
}

}  // namespace lirafon
