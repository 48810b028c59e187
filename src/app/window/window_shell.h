#pragma once

#include <QPointer>
#include <QWidget>

#include "app/notifiers/app_notifiers.h"
#include "app/window/main_layout.h"
#include "app/window/shell_layers.h"

namespace lirafon {

class Navigator;

// The content of the main window: the app-wide notifiers, the main layout with the page
// navigator, and over it the now-playing page while `nowPlayingVisible` holds and the login
// page while a server has to be set up. The view kit's overlays (side panel, dialogs, loading
// mask, toasts) take the shell as their host and lie above all of it. The key handler's
// shortcuts work anywhere inside it.
class WindowShell : public QWidget {
  Q_OBJECT

 public:
  explicit WindowShell(QWidget* parent = nullptr);
  ~WindowShell() override;

  AppNotifiers& notifiers() const { return *notifiers_; }
  MainLayout& mainLayout() const { return *mainLayout_; }
  Navigator& navigator() const { return *navigator_; }
  ShellLayers& layers() const { return *layers_; }

  // The UI target's pages for the two layers; each replaces the one set before. The now-playing
  // page is shown when `nowPlayingVisible` turns true and hides itself after it turned false.
  void setNowPlayingPage(QWidget* page);
  void setLoginPage(QWidget* page);

  // The background picture and everything else that follows the theme settings.
  void applyThemeSettings();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setLayerPage(QPointer<QWidget>& slot, QWidget* page, ShellLayer level);
  void showLayers();

  AppNotifiers* notifiers_;
  MainLayout* mainLayout_;
  ShellLayers* layers_;
  Navigator* navigator_ = nullptr;
  QPointer<QWidget> nowPlayingPage_;
  QPointer<QWidget> loginPage_;
};

}  // namespace lirafon
