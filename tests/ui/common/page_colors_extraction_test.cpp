#include "ui/common/page_colors_extraction.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "support/task_outcome.h"

namespace lirafon {
namespace {

// A picture made of blocks of the colours, each as wide as its share.
QImage picture(const QList<std::pair<QColor, int>>& blocks) {
  QImage image(400, 100, QImage::Format_ARGB32);
  QPainter painter(&image);
  int x = 0;
  for (const auto& [colour, width] : blocks) {
    painter.fillRect(x, 0, width, 100, colour);
    x += width;
  }
  return image;
}

// Whether two colours are within a step of the quantised palette of each other.
bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

TEST(PageColorsExtractionTest, ThePaletteFindsTheColoursByShareAndTheirTargets) {
  const QColor darkMuted(0x3a, 0x40, 0x48);
  const QColor vibrant(0xe0, 0x30, 0x30);
  const QColor lightMuted(0xc8, 0xc0, 0xb8);
  const QImage blocks = picture({{darkMuted, 250}, {vibrant, 100}, {lightMuted, 50}});
  const QList<PaletteSwatch> swatches = paletteOf(blocks);
  ASSERT_GE(swatches.size(), 3);
  EXPECT_TRUE(near(swatches.first().colour, darkMuted)) << "the most common first";
  const PaletteTargets targets = paletteTargetsOf(swatches);
  ASSERT_TRUE(targets.darkMuted);
  EXPECT_TRUE(near(*targets.darkMuted, darkMuted));
  ASSERT_TRUE(targets.vibrant);
  EXPECT_TRUE(near(*targets.vibrant, vibrant));
  ASSERT_TRUE(targets.lightMuted);
  EXPECT_TRUE(near(*targets.lightMuted, lightMuted));

  const PageColors dark = extractPageColors(PageColors{.isDark = true}, blocks);
  ASSERT_TRUE(dark.backgroundColor && dark.primaryColor && dark.titleColor);
  EXPECT_TRUE(near(QColor::fromRgba(*dark.backgroundColor), darkMuted));
  EXPECT_TRUE(near(QColor::fromRgba(*dark.primaryColor), darkMuted));
  EXPECT_EQ(QColor::fromRgba(*dark.titleColor).red(), 255) << "white reads on the dark colour";
  const PageColors light = extractPageColors(PageColors{.isDark = false}, blocks);
  EXPECT_TRUE(near(QColor::fromRgba(*light.backgroundColor), lightMuted)) << "the light appearance takes light muted";
  EXPECT_EQ(QColor::fromRgba(titleTextColourOn(QColor(Qt::white)).rgba()).red(), 0) << "black reads on white";
}

TEST(PageColorsExtractionTest, APictureWithoutColoursChangesNothing) {
  QImage clear(20, 20, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  const PageColors none = extractPageColors(PageColors{.isDark = true}, clear);
  EXPECT_TRUE(none.isDark);
  EXPECT_FALSE(none.backgroundColor || none.primaryColor || none.titleColor);
  EXPECT_FALSE(testing::run(extractPageColors(PageColors{}, QString("/no/such/picture.png"))).primaryColor);

  QTemporaryDir folder;
  const QString file = folder.filePath("cover.png");
  ASSERT_TRUE(picture({{QColor(0x20, 0x60, 0xc0), 400}}).save(file));
  EXPECT_TRUE(testing::run(extractPageColors(PageColors{}, file)).primaryColor) << "read from its file";
}

}  // namespace
}  // namespace lirafon
