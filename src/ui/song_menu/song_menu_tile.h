#pragma once

#include <QAbstractButton>

#include "app/app_icons.h"

namespace lirafon {

// A tile of the song menu's grids: the icon in a rounded box (radius 20) with the label under
// it, cut with an ellipsis when too long; drawn faded and untappable when disabled.
class SongMenuTileButton : public QAbstractButton {
  Q_OBJECT

 public:
  SongMenuTileButton(AppIcon icon, const QString& label, QWidget* parent = nullptr);

  AppIcon icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  AppIcon icon_;
  bool hovered_ = false;
};

}  // namespace lirafon
