#include "ui/common/plain_widgets.h"

#include <QLabel>
#include <QScrollArea>

namespace lirafon {

QLabel* plainTextLabel(int pixelSize, bool bold) {
  auto* label = new QLabel();
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

void setPlainToolTip(QWidget& widget, const QString& text) {
  // Markup of our own around the escaped text: shown as rich text, it reads as typed.
  widget.setToolTip(text.isEmpty() ? QString() : QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"));
}

QScrollArea* plainScrollArea(QWidget* content) {
  auto* area = new QScrollArea();
  area->setWidget(content);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  return area;
}

}  // namespace lirafon
