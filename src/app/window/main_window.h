#pragma once

#include <QMainWindow>

#include <functional>

namespace lirafon {

class WindowShell;
class WindowSizeSaver;

// The main window: the shell as its content, at least 1000 x 600. A close request hides the
// window while a system tray can show it again, so that playback goes on; without a tray it
// quits the program. Every resize by the user schedules the size save. Its first paint is
// logged as "主窗口已显示：" with the title and the minimum size, and told by `firstPainted`
// once it is on the screen.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 1000;
  static constexpr int kMinimumHeight = 600;

  // `trayAvailable` tells at each close request whether the tray can show the window again;
  // `quit` ends the program.
  explicit MainWindow(std::function<bool()> trayAvailable, std::function<void()> quit = defaultQuit,
                      QWidget* parent = nullptr);

  WindowShell& shell() const { return *shell_; }
  WindowSizeSaver& sizeSaver() const { return *sizeSaver_; }
  bool painted() const { return shownLogged_; }

 signals:
  void firstPainted();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static void defaultQuit();

  std::function<bool()> trayAvailable_;
  std::function<void()> quit_;
  WindowShell* shell_;
  WindowSizeSaver* sizeSaver_;
  bool shownLogged_ = false;
};

}  // namespace lirafon
