#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace lirafon {

// The levels of what lies over the main layout, bottom to top.
enum class OverlayLevel { nowPlaying, login, sidePanel, dialog, loadingMask, toast };

// How an overlay is placed: over the whole window (kept so when the window is resized), or
// where the overlay puts itself.
enum class OverlayFit { fillWindow, free };

// Keeps the overlays of the main window above its layout: each is a child of the host widget,
// stacked by its level (a later one on top within a level). An overlay hides and shows itself;
// it leaves the host when it is destroyed.
class OverlayHost : public QObject {
  Q_OBJECT

 public:
  explicit OverlayHost(QWidget& host);

  QWidget& widget() const { return host_; }
  void add(QWidget* overlay, OverlayLevel level, OverlayFit fit = OverlayFit::fillWindow);
  // The overlays of a level, bottom to top.
  QList<QWidget*> overlays(OverlayLevel level) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QWidget> widget;
    OverlayLevel level;
    OverlayFit fit;
  };

  void restack();
  void fit();

  QWidget& host_;
  std::vector<Entry> entries_;
};

}  // namespace lirafon
