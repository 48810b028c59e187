#pragma once

class QPainter;
class QStyleOptionViewItem;

namespace lirafon {

// The mark of the row the keyboard is on, while its list has the focus from the keyboard (not
// from a press of the pointer): the arrows, Home, End and the page keys move it, Return acts on
// it. The lists draw no selection, so without it a keyboard user could not see where they are.
void paintRowFocusFrame(QPainter& painter, const QStyleOptionViewItem& option);

}  // namespace lirafon
