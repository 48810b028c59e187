#pragma once

#include <QStyledItemDelegate>

namespace lirafon {

// One row of the queue panel: the playing mark on the current row while it plays, the title at
// 16 px with " - " and the artists at 12 px (the current row in the accent colour, an unplayable
// song's title in grey) and the remove button. All rows are one height, so the list lays out no
// row it does not show.
class PlayQueueDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 48;
  static constexpr int kPadding = 16;
  static constexpr int kRemoveSize = 32;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The remove button's box in a row's rectangle.
  static QRect removeButtonRect(const QRect& row);
  // Where the row's text goes: after the playing mark when it shows.
  static QRect textRect(const QRect& row, bool playing);
  // The title, and " - " with the artists unless they are blank.
  static QString rowText(const QModelIndex& index);
};

}  // namespace lirafon
