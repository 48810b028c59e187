#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "ui/downloads/folder_path_lines.h"

namespace lirafon {
namespace {

TEST(FolderPathLinesTest, LinesBreakBetweenFolderNamesAndTooMuchIsElidedInTheMiddle) {
  QFont font;
  font.setPixelSize(14);
  const QFontMetrics metrics(font);
  const QString path = "/home/someone/.local/share/Lirafon/lf_caches/songs";
  const int width = metrics.horizontalAdvance("/home/someone/");
  const QString ellipsis(QChar(0x2026));

  const QStringList lines = folderPathLines(path, metrics, width, 8);
  EXPECT_EQ(lines.join(""), path) << "nothing is lost while the lines suffice";
  ASSERT_GE(lines.size(), 4);
  for (const QString& line : lines) {
    EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
  }
  for (int i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(lines.at(i).endsWith('/')) << "no folder name is cut: " << lines.at(i).toStdString();
  }
  EXPECT_TRUE(lines.last().endsWith("/songs") || lines.last() == "songs");

  // One line too few: the start and the end stay, the middle gives way.
  const QStringList fewer = folderPathLines(path, metrics, width, static_cast<int>(lines.size()) - 1);
  ASSERT_EQ(fewer.size(), lines.size() - 1);
  EXPECT_EQ(fewer.first(), lines.first());
  EXPECT_EQ(fewer.at(fewer.size() - 2), ellipsis);
  EXPECT_EQ(fewer.last(), lines.last());

  const QString longName = "/music/" + QString(60, 'x') + "-end/";
  const QStringList narrow = folderPathLines(longName, metrics, width, 8);
  ASSERT_EQ(narrow.size(), 2);
  EXPECT_EQ(narrow.first(), "/music/");
  EXPECT_TRUE(narrow.last().contains(ellipsis) && narrow.last().endsWith("end/")) << narrow.last().toStdString();
  EXPECT_LE(metrics.horizontalAdvance(narrow.last()), width);

  const QStringList one = folderPathLines(path, metrics, width, 1);
  ASSERT_EQ(one.size(), 1);
  EXPECT_TRUE(one.first().startsWith("/home") && one.first().endsWith("songs"));
}

}  // namespace
}  // namespace lirafon
