#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "app/notifiers/app_notifiers.h"
#include "app/window/app_key_handler.h"
#include "app/window/main_layout.h"
#include "app/window/overlay_host.h"

namespace lirafon {

class Navigator;

// The content of the main window: the app-wide notifiers, the main layout with the page
// navigator, and over it the overlays: the now-playing page while `nowPlayingVisible` holds,
// the login page while a server has to be set up, then the side panel, dialogs, the loading
// mask and the toasts. The key handler sees the key events that no view inside took.
class WindowShell : public QWidget {
  Q_OBJECT

 public:
  explicit WindowShell(QWidget* parent = nullptr);
  ~WindowShell() override;

  AppNotifiers& notifiers() const { return *notifiers_; }
  MainLayout& mainLayout() const { return *mainLayout_; }
  Navigator& navigator() const { return *navigator_; }
  OverlayHost& overlays() const { return *overlays_; }

  // The UI target's pages for the two layers; each replaces the one set before.
  void setNowPlayingPage(QWidget* page);
  void setLoginPage(QWidget* page);

  // The background picture and everything else that follows the theme settings.
  void applyThemeSettings();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setLayerPage(QPointer<QWidget>& slot, QWidget* page, OverlayLevel level);
  void showLayers();

  AppNotifiers* notifiers_;
  MainLayout* mainLayout_;
  OverlayHost* overlays_;
  Navigator* navigator_;
  AppKeyHandler keys_;
  QPointer<QWidget> nowPlayingPage_;
  QPointer<QWidget> loginPage_;
};

}  // namespace lirafon
