#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace lirafon {

class AudioPlayer;

// The state of the play speed dialog: the speed shown, read from the current player when the
// dialog opens, and applied to that player at once. Nothing is stored.
class PlaySpeedModel : public QObject {
  Q_OBJECT

 public:
  using CurrentPlayer = std::function<std::shared_ptr<AudioPlayer>()>;

  // The presets, in their order.
  static const QList<double>& presets();
  // "1.0x", "1.25x": the shortest decimal text of the number, always with a fraction, and "x".
  static QString speedText(double speed);

  explicit PlaySpeedModel(CurrentPlayer currentPlayer, QObject* parent = nullptr);

  double speed() const { return speed_; }
  // "Current: 1.5x".
  QString currentText() const;
  bool isPresetChosen(double preset) const { return preset == speed_; }

  // While the slider is dragged: the shown speed follows, the player does not yet.
  void drag(double speed);
  // The drag ended: a speed below the lowest is raised to it, then applied.
  void endDrag();
  void choosePreset(double preset);

 signals:
  void changed();

 private:
  void apply();

  CurrentPlayer currentPlayer_;
  double speed_ = 1.0;
};

}  // namespace lirafon
