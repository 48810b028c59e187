#include "ui/song_menu/play_speed_model.h"

#include <QLocale>

#include "core/text_pair.h"
#include "playback/audio_player.h"
#include "playback/play_speed.h"

namespace lirafon {

const QList<double>& PlaySpeedModel::presets() {
  static const QList<double> speeds{0.8, 1.0, 1.2, 1.5, 2.0};
  return speeds;
}

QString PlaySpeedModel::speedText(double speed) {
  QString text = QString::number(speed, 'g', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text + QLatin1Char('x');
}

PlaySpeedModel::PlaySpeedModel(CurrentPlayer currentPlayer, QObject* parent)
    : QObject(parent), currentPlayer_(std::move(currentPlayer)) {
  if (const std::shared_ptr<AudioPlayer> player = currentPlayer_ ? currentPlayer_() : nullptr) {
    speed_ = player->speed();
  }
}

QString PlaySpeedModel::currentText() const {
  return tr2(QStringLiteral("当前: "), QStringLiteral("Current: ")) + speedText(speed_);
}

void PlaySpeedModel::drag(double speed) {
  speed_ = speed;
  emit changed();
}

void PlaySpeedModel::endDrag() {
  if (speed_ < kMinimumPlaySpeed) {
    speed_ = kMinimumPlaySpeed;
    emit changed();
  }
  apply();
}

void PlaySpeedModel::choosePreset(double preset) {
  speed_ = preset;
  apply();
  emit changed();
}

void PlaySpeedModel::apply() {
  if (const std::shared_ptr<AudioPlayer> player = currentPlayer_ ? currentPlayer_() : nullptr) {
    player->setSpeed(clampPlaySpeed(speed_));
  }
}

}  // namespace lirafon
