#include "ui/common/lazy_widget_grid.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace lirafon {

int GridGeometry::contentHeight(int count) const {
  const int rows = (count + columns - 1) / std::max(columns, 1);
  return rows == 0 ? topMargin : topMargin + rows * rowPitch() - rowGap;
}

LazyWidgetGrid::LazyWidgetGrid(GeometryOf geometry, CellFactory factory, QWidget* parent)
    : QAbstractScrollArea(parent), geometryOf_(std::move(geometry)), factory_(std::move(factory)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(40);
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this](int, int maximum) { emit scrolled(verticalScrollBar()->value(), maximum); });
}

void LazyWidgetGrid::setCount(int count) {
  count_ = std::max(count, 0);
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (it.key() >= count_) {
      delete it.value();
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  relayout();
}

void LazyWidgetGrid::rebuildCells() {
  for (const QPointer<QWidget>& cell : std::as_const(cells_)) {
    delete cell;
  }
  cells_.clear();
  relayout();
}

void LazyWidgetGrid::rebuildCell(int index) {
  const auto found = cells_.find(index);
  if (found != cells_.end()) {
    delete found.value();
    cells_.erase(found);
    placeCells();
  }
}

void LazyWidgetGrid::setGeometryRule(GeometryOf geometry) {
  geometryOf_ = std::move(geometry);
  rebuildCells();
}

void LazyWidgetGrid::setFooter(QWidget* footer) {
  delete footer_;
  footer_ = footer;
  if (footer_) {
    footer_->setParent(viewport());
    footer_->show();
  }
  relayout();
}

QWidget* LazyWidgetGrid::cellAt(int index) const {
  return cells_.value(index);
}

QList<int> LazyWidgetGrid::displayedIndices() const {
  return displayed_;
}

int LazyWidgetGrid::footerHeight() const {
  return footer_ ? footer_->sizeHint().height() : 0;
}

void LazyWidgetGrid::jumpToIndex(int index, int offset) {
  const int row = std::clamp(index, 0, std::max(count_ - 1, 0)) / std::max(geometry_.columns, 1);
  verticalScrollBar()->setValue(geometry_.rowTop(row) - offset);
}

void LazyWidgetGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const GridGeometry fresh = geometryOf_(viewport()->width());
  if (!(fresh == geometry_)) {
    // The cells' width changed: they are built again at the new size.
    for (const QPointer<QWidget>& cell : std::as_const(cells_)) {
      delete cell;
    }
    cells_.clear();
  }
  relayout();
}

void LazyWidgetGrid::scrollContentsBy(int, int) {
  placeCells();
  emit scrolled(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

bool LazyWidgetGrid::viewportEvent(QEvent* event) {
  // The cells are child widgets that paint themselves; the viewport has nothing of its own.
  if (event->type() == QEvent::Paint) {
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void LazyWidgetGrid::relayout() {
  geometry_ = geometryOf_(viewport()->width());
  updateScrollRange();
  placeCells();
}

void LazyWidgetGrid::updateScrollRange() {
  const int content = geometry_.contentHeight(count_) + footerHeight();
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(viewport()->height());
  bar->setRange(0, std::max(0, content - viewport()->height()));
}

void LazyWidgetGrid::placeCells() {
  const int top = verticalScrollBar()->value();
  const int height = viewport()->height();
  const int columns = std::max(geometry_.columns, 1);
  const int pitch = std::max(geometry_.rowPitch(), 1);
  const int rows = (count_ + columns - 1) / columns;
  // One row above and below the viewport is kept built, so a short scroll builds nothing.
  const int firstRow = std::max(0, (top - geometry_.topMargin) / pitch - 1);
  const int lastRow = std::min(rows - 1, (top + height - geometry_.topMargin) / pitch + 1);
  const int first = firstRow * columns;
  const int last = std::min(count_ - 1, (lastRow + 1) * columns - 1);
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (it.key() < first || it.key() > last || it.value().isNull()) {
      delete it.value();
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  QList<int> displayed;
  for (int index = first; index <= last && last >= 0; ++index) {
    const int row = index / columns;
    const QRect box(geometry_.columnLeft(index % columns), geometry_.rowTop(row) - top, geometry_.cellWidth,
                    geometry_.cellHeight);
    QPointer<QWidget>& cell = cells_[index];
    if (cell.isNull()) {
      cell = factory_(index, geometry_);
      cell->setParent(viewport());
      cell->setGeometry(box);
      cell->show();
    } else if (cell->geometry() != box) {
      cell->move(box.topLeft());
    }
    if (box.bottom() >= 0 && box.top() < height) {
      displayed << index;
    }
  }
  if (footer_) {
    footer_->setGeometry(0, geometry_.contentHeight(count_) - top, viewport()->width(), footerHeight());
  }
  if (displayed != displayed_) {
    displayed_ = displayed;
    emit displayedChanged(displayed_);
  }
}

}  // namespace lirafon
