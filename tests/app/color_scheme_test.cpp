#include "app/color_scheme.h"

#include <gtest/gtest.h>

#include <QString>

namespace lirafon {
namespace {

// The figures are those that the published Material colour utilities give for these colours.

std::string hex(QRgb argb) {
  return QString::number(argb, 16).rightJustified(8, QLatin1Char('0')).toStdString();
}

TEST(ColorSchemeTest, HctOfPureBlue) {
  const Hct blue = hctOf(0xFF0000FF);
  EXPECT_NEAR(blue.hue, 282.788, 0.001);
  EXPECT_NEAR(blue.chroma, 87.231, 0.001);
  EXPECT_NEAR(blue.tone, 32.303, 0.001);
  // The viewing conditions adapt to the white point only in part, so white keeps a little chroma.
  const Hct white = hctOf(0xFFFFFFFF);
  EXPECT_NEAR(white.hue, 209.492, 0.001);
  EXPECT_NEAR(white.chroma, 2.869, 0.001);
  EXPECT_NEAR(white.tone, 100, 0.01);
}

TEST(ColorSchemeTest, TheTonalPaletteOfBlue) {
  const TonalPalette palette(0xFF0000FF);
  const std::pair<int, QRgb> tones[] = {
      {100, 0xFFFFFFFF}, {95, 0xFFF1EFFF}, {90, 0xFFE0E0FF}, {80, 0xFFBEC2FF}, {70, 0xFF9DA3FF}, {60, 0xFF7C84FF},
      {50, 0xFF5A64FF},  {40, 0xFF343DFF}, {30, 0xFF0000EF}, {20, 0xFF0001AC}, {10, 0xFF00006E}, {0, 0xFF000000},
  };
  for (const auto& [tone, expected] : tones) {
    EXPECT_EQ(hex(palette.tone(tone)), hex(expected)) << "tone " << tone;
  }
}

TEST(ColorSchemeTest, TheSchemesOfTheBaselinePurple) {
  const ColorScheme light = schemeOf(0xFF6750A4, Brightness::light);
  EXPECT_EQ(hex(light.primary), "ff6750a4");
  EXPECT_EQ(hex(light.secondary), "ff625b71");
  EXPECT_EQ(hex(light.tertiary), "ff7e5260");
  EXPECT_EQ(hex(light.surface), "fffffbff");
  EXPECT_EQ(hex(light.onSurface), "ff1c1b1e");
  const ColorScheme dark = schemeOf(0xFF6750A4, Brightness::dark);
  EXPECT_EQ(hex(dark.primary), "ffcfbcff");
  EXPECT_EQ(hex(dark.secondary), "ffcbc2db");
  EXPECT_EQ(hex(dark.tertiary), "ffefb8c8");
  EXPECT_EQ(hex(dark.surface), "ff1c1b1e");
  EXPECT_EQ(hex(dark.onSurface), "ffe6e1e6");
}

// Every role, on a colour beyond what sRGB holds at most tones, where the chroma search matters.
TEST(ColorSchemeTest, EveryRoleOfAHighChromaSeed) {
  const ColorScheme light = schemeOf(0xFFFA2BEC, Brightness::light);
  const ColorScheme dark = schemeOf(0xFFFA2BEC, Brightness::dark);
  const std::tuple<const char*, QRgb, QRgb, QRgb, QRgb> roles[] = {
      {"primary", light.primary, 0xFFAB00A2, dark.primary, 0xFFFFABEE},
      {"onPrimary", light.onPrimary, 0xFFFFFFFF, dark.onPrimary, 0xFF5C0057},
      {"primaryContainer", light.primaryContainer, 0xFFFFD7F3, dark.primaryContainer, 0xFF83007B},
      {"onPrimaryContainer", light.onPrimaryContainer, 0xFF390035, dark.onPrimaryContainer, 0xFFFFD7F3},
      {"secondary", light.secondary, 0xFF6E5868, dark.secondary, 0xFFDBBED1},
      {"secondaryContainer", light.secondaryContainer, 0xFFF8DAEE, dark.secondaryContainer, 0xFF554050},
      {"tertiary", light.tertiary, 0xFF815343, dark.tertiary, 0xFFF5B9A5},
      {"tertiaryContainer", light.tertiaryContainer, 0xFFFFDBD0, dark.tertiaryContainer, 0xFF663C2D},
      {"error", light.error, 0xFFBA1A1A, dark.error, 0xFFFFB4AB},
      {"onErrorContainer", light.onErrorContainer, 0xFF410002, dark.onErrorContainer, 0xFFFFB4AB},
      {"background", light.background, 0xFFFFFBFF, dark.background, 0xFF1F1A1D},
      {"onSurface", light.onSurface, 0xFF1F1A1D, dark.onSurface, 0xFFEAE0E4},
      {"surfaceVariant", light.surfaceVariant, 0xFFEEDEE7, dark.surfaceVariant, 0xFF4E444B},
      {"onSurfaceVariant", light.onSurfaceVariant, 0xFF4E444B, dark.onSurfaceVariant, 0xFFD2C2CB},
      {"outline", light.outline, 0xFF80747B, dark.outline, 0xFF9A8D95},
      {"outlineVariant", light.outlineVariant, 0xFFD2C2CB, dark.outlineVariant, 0xFF4E444B},
      {"scrim", light.scrim, 0xFF000000, dark.scrim, 0xFF000000},
      {"inverseSurface", light.inverseSurface, 0xFF342F32, dark.inverseSurface, 0xFFEAE0E4},
      {"inverseOnSurface", light.inverseOnSurface, 0xFFF8EEF2, dark.inverseOnSurface, 0xFF342F32},
      {"inversePrimary", light.inversePrimary, 0xFFFFABEE, dark.inversePrimary, 0xFFAB00A2},
  };
  for (const auto& [role, lightValue, lightExpected, darkValue, darkExpected] : roles) {
    EXPECT_EQ(hex(lightValue), hex(lightExpected)) << "light " << role;
    EXPECT_EQ(hex(darkValue), hex(darkExpected)) << "dark " << role;
  }
}

TEST(ColorSchemeTest, HarmonizeTurnsTheHueTowardTheSource) {
  constexpr QRgb red = 0xFFFF0000;
  constexpr QRgb blue = 0xFF0000FF;
  constexpr QRgb green = 0xFF00FF00;
  constexpr QRgb yellow = 0xFFFFFF00;
  const std::tuple<QRgb, QRgb, QRgb> cases[] = {
      {red, blue, 0xFFFB0057},    {red, green, 0xFFD85600},  {red, yellow, 0xFFD85600},
      {blue, green, 0xFF0047A3},  {blue, red, 0xFF5700DC},   {blue, yellow, 0xFF0047A3},
      {green, blue, 0xFF00FC94},  {green, red, 0xFFB1F000},  {green, yellow, 0xFFB1F000},
      {yellow, blue, 0xFFEBFFBA}, {yellow, green, 0xFFEBFFBA}, {yellow, red, 0xFFFFF6E3},
  };
  for (const auto& [design, source, expected] : cases) {
    EXPECT_EQ(hex(harmonize(design, source)), hex(expected)) << hex(design) << " toward " << hex(source);
  }
  EXPECT_EQ(harmonize(0xFF013C6B, 0xFF013C6B), 0xFF013C6Bu) << "equal colours stay unchanged";
}

}  // namespace
}  // namespace lirafon
