#include "app/window/overlay_host.h"

#include <QEvent>

#include <algorithm>

namespace lirafon {

OverlayHost::OverlayHost(QWidget& host) : QObject(&host), host_(host) {
  host.installEventFilter(this);
}

void OverlayHost::add(QWidget* overlay, OverlayLevel level, OverlayFit fit) {
  std::erase_if(entries_, [](const Entry& entry) { return entry.widget.isNull(); });
  overlay->setParent(&host_);
  const auto above = std::upper_bound(entries_.begin(), entries_.end(), level,
                                      [](OverlayLevel wanted, const Entry& entry) { return wanted < entry.level; });
  entries_.insert(above, {overlay, level, fit});
  if (fit == OverlayFit::fillWindow) {
    overlay->setGeometry(host_.rect());
  }
  restack();
}

QList<QWidget*> OverlayHost::overlays(OverlayLevel level) const {
  QList<QWidget*> found;
  for (const Entry& entry : entries_) {
    if (entry.level == level && !entry.widget.isNull()) {
      found << entry.widget.data();
    }
  }
  return found;
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &host_) {
    if (event->type() == QEvent::Resize) {
      fit();
    } else if (event->type() == QEvent::ChildAdded) {
      // A widget added to the host later (a page layer, say) must stay below the overlays.
      restack();
    }
  }
  return QObject::eventFilter(watched, event);
}

void OverlayHost::restack() {
  for (const Entry& entry : entries_) {
    if (!entry.widget.isNull()) {
      entry.widget->raise();
    }
  }
}

void OverlayHost::fit() {
  for (const Entry& entry : entries_) {
    if (!entry.widget.isNull() && entry.fit == OverlayFit::fillWindow) {
      entry.widget->setGeometry(host_.rect());
    }
  }
}

}  // namespace lirafon
