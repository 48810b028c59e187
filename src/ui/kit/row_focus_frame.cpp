#include "ui/kit/row_focus_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>

#include "app/window/keyboard_focus_policy.h"
#include "ui/kit/view_colors.h"

namespace lirafon {

void paintRowFocusFrame(QPainter& painter, const QStyleOptionViewItem& option) {
  if (!(option.state & QStyle::State_HasFocus) || (option.widget != nullptr && !showsKeyboardFocus(*option.widget))) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(withOpacity(primaryColor(option.widget), 0.8), 2));
  painter.setBrush(Qt::NoBrush);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(option.rect).adjusted(3, 2, -3, -2), 6, 6);
  painter.drawPath(frame);
  painter.restore();
}

}  // namespace lirafon
