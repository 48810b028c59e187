#pragma once

#include <QRgb>

namespace lirafon {

// A colour as hue (CAM16 hue, degrees), chroma (CAM16 chroma) and tone (CIE L*, 0 black to 100
// white): the space in which the light and dark schemes are built, because equal tones there
// have equal contrast whatever their hue.
struct Hct {
  double hue = 0;
  double chroma = 0;
  double tone = 0;
};

Hct hctOf(QRgb argb);
// The sRGB colour of that hue and tone with the chroma asked for, or the largest chroma sRGB
// holds at that hue and tone; opaque.
QRgb solveHct(double hue, double chroma, double tone);

// One hue and chroma at every tone.
class TonalPalette {
 public:
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}
  explicit TonalPalette(QRgb argb);

  QRgb tone(double tone) const { return solveHct(hue_, chroma_, tone); }
  double hue() const { return hue_; }
  double chroma() const { return chroma_; }

 private:
  double hue_;
  double chroma_;
};

// The roles of a colour scheme.
struct ColorScheme {
  QRgb primary, onPrimary, primaryContainer, onPrimaryContainer;
  QRgb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QRgb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QRgb error, onError, errorContainer, onErrorContainer;
  QRgb background, onBackground, surface, onSurface, surfaceVariant, onSurfaceVariant;
  QRgb outline, outlineVariant, shadow, scrim, inverseSurface, inverseOnSurface, inversePrimary;

  bool operator==(const ColorScheme&) const = default;
};

enum class Brightness { light, dark };

// The standard scheme of a source colour: the primary palette keeps the source's hue with at
// least chroma 48, secondary is the hue at chroma 16, tertiary the hue turned by 60° at chroma 24,
// the neutrals the hue at chroma 4 and 8, error hue 25 at chroma 84.
ColorScheme schemeOf(QRgb source, Brightness brightness);

// The design colour with its hue turned toward the source's hue, by half the difference and at
// most 15°, so that it sits well beside the source; chroma and tone stay. Equal colours stay
// unchanged.
QRgb harmonize(QRgb design, QRgb source);

}  // namespace lirafon
