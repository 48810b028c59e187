#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace lirafon {

// What the custom background page reaches: the folder the pictures are copied into, the file
// chooser, the clock that names the copies, and the listeners of the appearance (the shell and
// the page frames, which draw the saved background).
struct CustomBackgroundServices {
  QString folder;
  // The path of the one picture file the user chose; none when the chooser was cancelled.
  std::function<QCoro::Task<std::optional<QString>>()> pickImage;
  std::function<qint64()> nowMs;
  std::function<void()> notifyAppearance;

  // The background folder prepared at start-up, the desktop's file dialog, the system clock
  // and the main window's appearance notifier.
  static CustomBackgroundServices ofProcess();
};

// The custom background page's state: the picture and blur shown, taken from `theme_settings`
// when the page opens. Picking a picture and moving the slider change only this state; "Save"
// and "Reset" write the group, save it and redraw the backgrounds at once.
class CustomBackgroundPageModel : public QObject {
  Q_OBJECT

 public:
  static constexpr double kMaxBlur = 100.0;

  explicit CustomBackgroundPageModel(CustomBackgroundServices services, QObject* parent = nullptr);
  // Prunes the folder without waiting: the pictures of neither the page nor the settings go.
  ~CustomBackgroundPageModel() override;

  const std::optional<QString>& imagePath() const { return imagePath_; }
  double blur() const { return blur_; }
  void setBlur(double blur);

  // Picks a picture and copies it into the background folder; the copy becomes the page's
  // picture. No pick, or a copy that fails, shows "Import Failed" and keeps the picture shown.
  QCoro::Task<void> importBackgroundImage();
  void saveCustomBackground();
  void resetCustomBackground();

 signals:
  void changed();

 private:
  CustomBackgroundServices services_;
  std::optional<QString> imagePath_;
  double blur_ = 0.0;
};

}  // namespace lirafon
