#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace lirafon {

// The shell's own layers over the main layout, bottom to top.
enum class ShellLayer { nowPlaying, login };

// Keeps the shell's layers over the whole window, just above its main layout and below every
// other child of the window: the overlays of the view kit (side panel, dialogs, loading mask,
// toasts) raise themselves when they are made. A layer hides and shows itself and leaves when
// it is destroyed.
class ShellLayers : public QObject {
  Q_OBJECT

 public:
  ShellLayers(QWidget& host, QWidget& base);

  void add(QWidget* layer, ShellLayer level);
  // The layers of a level, bottom to top.
  QList<QWidget*> layers(ShellLayer level) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QWidget> widget;
    ShellLayer level;
  };

  bool isLayer(const QObject* child) const;
  void restack();

  QWidget& host_;
  QWidget& base_;
  std::vector<Entry> entries_;
};

}  // namespace lirafon
