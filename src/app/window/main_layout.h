#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

namespace lirafon {

class BackgroundLayer;
struct ThemeSettings;

// The main window's layout, bottom to top: the background picture of the default theme under
// the page area (the sidebar beside it keeps its own surface), the sidebar on the left beside
// the page area, and the player bar floating over the bottom of the page area. Pages scroll
// under the player bar and keep its room free themselves; with the default theme they draw a
// translucent surface of their own over the picture.
class MainLayout : public QWidget {
  Q_OBJECT

 public:
  explicit MainLayout(QWidget* parent = nullptr);

  QStackedWidget& pages() const { return *pages_; }
  BackgroundLayer& background() const { return *background_; }
  QWidget* sidebar() const { return sidebar_.data(); }
  QWidget* playerBar() const { return playerBar_.data(); }

  // Each replaces (and deletes) the one set before; none removes it.
  void setSidebar(QWidget* sidebar);
  void setPlayerBar(QWidget* playerBar);

  // The background picture only with the default theme: the custom one when its file exists,
  // else the built-in one.
  void applyBackground(const ThemeSettings& settings);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeBackground();
  void placePlayerBar();

  BackgroundLayer* background_;
  QWidget* pageArea_;
  QStackedWidget* pages_;
  QPointer<QWidget> sidebar_;
  QPointer<QWidget> playerBar_;
};

}  // namespace lirafon
