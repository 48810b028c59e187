#include "app/window/shell_layers.h"

#include <QEvent>

#include <algorithm>

namespace lirafon {

ShellLayers::ShellLayers(QWidget& host, QWidget& base) : QObject(&host), host_(host), base_(base) {
  host.installEventFilter(this);
}

void ShellLayers::add(QWidget* layer, ShellLayer level) {
  std::erase_if(entries_, [](const Entry& entry) { return entry.widget.isNull(); });
  layer->setParent(&host_);
  layer->setGeometry(host_.rect());
  const auto above = std::upper_bound(entries_.begin(), entries_.end(), level,
                                      [](ShellLayer wanted, const Entry& entry) { return wanted < entry.level; });
  entries_.insert(above, {layer, level});
  restack();
}

QList<QWidget*> ShellLayers::layers(ShellLayer level) const {
  QList<QWidget*> found;
  for (const Entry& entry : entries_) {
    if (entry.level == level && !entry.widget.isNull()) {
      found << entry.widget.data();
    }
  }
  return found;
}

bool ShellLayers::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &host_ && event->type() == QEvent::Resize) {
    for (const Entry& entry : entries_) {
      if (!entry.widget.isNull()) {
        entry.widget->setGeometry(host_.rect());
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

bool ShellLayers::isLayer(const QObject* child) const {
  return std::any_of(entries_.begin(), entries_.end(), [child](const Entry& entry) { return entry.widget == child; });
}

void ShellLayers::restack() {
  // The lowest of the other overlays, under which the layers go in their order.
  QWidget* lowestOverlay = nullptr;
  for (QObject* child : host_.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && widget != &base_ && !isLayer(widget)) {
      lowestOverlay = widget;
      break;
    }
  }
  for (const Entry& entry : entries_) {
    if (entry.widget.isNull()) {
      continue;
    }
    if (lowestOverlay != nullptr) {
      entry.widget->stackUnder(lowestOverlay);
    } else {
      entry.widget->raise();
    }
  }
}

}  // namespace lirafon
