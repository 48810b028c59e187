#include "ui/kit/lazy_widget_grid.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "app/window/keyboard_focus_policy.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/view_colors.h"

namespace lirafon {

namespace {

// The ring around the keyboard's cell, above the cell and letting the pointer through.
class CellFocusFrame : public QWidget {
 public:
  explicit CellFocusFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(primaryColor(this), 0.8), 2));
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    painter.drawPath(frame);
  }
};

constexpr int kFrameOutset = 3;

}  // namespace

std::optional<int> cellAfterKey(int current, int count, int columns, int pageRows, int key) {
  if (count <= 0) {
    return std::nullopt;
  }
  columns = std::max(columns, 1);
  const int last = count - 1;
  const int page = columns * std::max(pageRows, 1);
  std::optional<int> wanted;
  switch (key) {
    case Qt::Key_Left:
      wanted = current - 1;
      break;
    case Qt::Key_Right:
      wanted = current + 1;
      break;
    case Qt::Key_Up:
      wanted = current - columns < 0 ? current : current - columns;
      break;
    case Qt::Key_Down:
      wanted = current / columns == last / columns ? current : std::min(current + columns, last);
      break;
    case Qt::Key_Home:
      wanted = 0;
      break;
    case Qt::Key_End:
      wanted = last;
      break;
    case Qt::Key_PageUp:
      wanted = current - page;
      break;
    case Qt::Key_PageDown:
      wanted = current + page;
      break;
    default:
      return std::nullopt;
  }
  if (current < 0 || current > last) {
    return key == Qt::Key_End ? last : 0;
  }
  return std::clamp(*wanted, 0, last);
}

int GridGeometry::contentHeight(int count) const {
  const int rows = (count + columns - 1) / std::max(columns, 1);
  return rows == 0 ? topMargin : topMargin + rows * rowPitch() - rowGap;
}

LazyWidgetGrid::LazyWidgetGrid(GeometryOf geometry, CellFactory factory, QWidget* parent)
    : QAbstractScrollArea(parent),
      geometryOf_(std::move(geometry)),
      factory_(std::move(factory)),
      focusFrame_(new CellFocusFrame(viewport())) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(40);
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this](int, int maximum) { emit scrolled(verticalScrollBar()->value(), maximum); });
}

void LazyWidgetGrid::setCount(int count) {
  count_ = std::max(count, 0);
  current_ = std::min(current_, count_ - 1);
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

void LazyWidgetGrid::keyPressEvent(QKeyEvent* event) {
  if (isReturnKey(*event) && current_ >= 0) {
    if (auto* tap = qobject_cast<TapArea*>(cellAt(current_))) {
      tap->tap();
    }
    event->accept();
    return;
  }
  const int pageRows = viewport()->height() / std::max(geometry_.rowPitch(), 1);
  const std::optional<int> next = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier
                                      ? cellAfterKey(current_, count_, geometry_.columns, pageRows, event->key())
                                      : std::nullopt;
  if (!next) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  moveCurrentTo(*next);
  event->accept();
}

void LazyWidgetGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Reached by the keyboard, the grid starts on the first cell in view.
  if (current_ < 0 && !displayed_.isEmpty() && event->reason() != Qt::MouseFocusReason) {
    current_ = displayed_.first();
  }
  placeFocusFrame();
}

void LazyWidgetGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  placeFocusFrame();
}

void LazyWidgetGrid::moveCurrentTo(int index) {
  current_ = index;
  scrollToCell(index);
  placeFocusFrame();
}

void LazyWidgetGrid::scrollToCell(int index) {
  QScrollBar* bar = verticalScrollBar();
  const int columns = std::max(geometry_.columns, 1);
  const int row = index / columns;
  if (row == 0) {
    bar->setValue(0);
    return;
  }
  if (row == (count_ - 1) / columns) {
    bar->setValue(bar->maximum());
    return;
  }
  const int top = geometry_.rowTop(row);
  const int bottom = top + geometry_.cellHeight;
  if (top < bar->value()) {
    bar->setValue(top - geometry_.rowGap);
  } else if (bottom > bar->value() + viewport()->height()) {
    bar->setValue(bottom + geometry_.rowGap - viewport()->height());
  }
}

QRect LazyWidgetGrid::cellBox(int index) const {
  const int columns = std::max(geometry_.columns, 1);
  return {geometry_.columnLeft(index % columns), geometry_.rowTop(index / columns) - verticalScrollBar()->value(),
          geometry_.cellWidth, geometry_.cellHeight};
}

void LazyWidgetGrid::placeFocusFrame() {
  const bool shown = hasFocus() && showsKeyboardFocus(*this) && current_ >= 0 && current_ < count_;
  if (shown) {
    focusFrame_->setGeometry(cellBox(current_).adjusted(-kFrameOutset, -kFrameOutset, kFrameOutset, kFrameOutset));
    focusFrame_->raise();
  }
  focusFrame_->setVisible(shown);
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
    const QRect box = cellBox(index);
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
  placeFocusFrame();
  if (displayed != displayed_) {
    displayed_ = displayed;
    emit displayedChanged(displayed_);
  }
}

}  // namespace lirafon
