#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>

#include <chrono>
#include <optional>

#include "core/records/audio_info.h"

namespace lirafon {

// The tint the player bar takes from the playing song's cover: the cover palette's muted
// swatch, else its vibrant one, else the default blue, at HSL lightness 0.32.
QColor coverTintOf(const std::optional<AudioInfo>& song);

// The bar's tint, moving to each new cover's tint over 500 ms. The same tint again changes
// nothing and starts no animation.
class CoverTint : public QObject {
  Q_OBJECT

 public:
  static constexpr QRgb kDefaultColour = 0xFF013C6B;
  static constexpr std::chrono::milliseconds kDuration{500};

  explicit CoverTint(QObject* parent = nullptr);

  void recompute(const std::optional<AudioInfo>& song);
  // Where the tint is heading.
  const QColor& tint() const { return tint_; }
  // The colour to draw now.
  QColor value() const;
  bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

 signals:
  // Each step of the animation.
  void changed();

 private:
  QColor tint_;
  QVariantAnimation animation_;
};

}  // namespace lirafon
