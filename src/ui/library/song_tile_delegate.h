#pragma once

#include <QStyledItemDelegate>

#include "ui/library/song_tile_look.h"

namespace lirafon {

class SongListModel;

// Draws the rows of a song list: a song as its `SongTile` (number or play state, title, marks,
// facts chip, artists and album, menu button), a folder as its icon and name. Rows are 64 high
// and painted, never built as widgets, so a list of any length costs only its visible rows.
class SongTileDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 64;

  explicit SongTileDelegate(SongListModel* model, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The menu button's box inside a row's rectangle.
  static QRect menuButtonRect(const QRect& row);

 signals:
  // The menu button of a song row was pressed.
  void menuRequested(int row, QPoint globalPosition);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  void paintSong(QPainter& painter, const QStyleOptionViewItem& option, const SongTileState& state,
                 const SongTileLook& look) const;
  void paintFolder(QPainter& painter, const QStyleOptionViewItem& option, const QString& name, bool enabled) const;
  // A row whose page is not read yet: its number and grey bars where its texts will be.
  void paintPlaceholder(QPainter& painter, const QStyleOptionViewItem& option, int row) const;

  SongListModel* model_;
};

}  // namespace lirafon
