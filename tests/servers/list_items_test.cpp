#include <gtest/gtest.h>

#include <stdexcept>

#include "servers/list_items.h"
#include "support/log_capture.h"

namespace lirafon {
namespace {

QStringList skipLines(const testing::LogCapture& log) {
  return log.text().split('\n', Qt::SkipEmptyParts).filter(QStringLiteral("跳过无法读取的条目"));
}

TEST(ListItemsTest, AnItemThatCannotBeReadIsLeftOutWithOneLineNamingIt) {
  testing::LogCapture log;
  ListItems<QString> items;
  items.add(QString("a"), [] { return QString("first"); });
  items.add(QString("b"),
            []() -> QString { throw RecordReadError("Navidrome song: member \"title\" must be a text"); });
  items.add(std::nullopt, []() -> QString { throw XmlFormatError("Subsonic attribute \"year\" is not an integer"); });
  items.add(QString("d"), []() -> QString { throw std::range_error("Invalid value for millisecondsSinceEpoch"); });
  items.add(QString("e"), [] { return QString("last"); });

  EXPECT_EQ(items.records, (QStringList{"first", "last"}));
  EXPECT_EQ(items.skipped, 3);
  const QStringList lines = skipLines(log);
  ASSERT_EQ(lines.size(), 3) << log.text().toStdString();
  EXPECT_TRUE(lines[0].contains("（id: b）：Navidrome song: member \"title\" must be a text"))
      << lines[0].toStdString();
  EXPECT_FALSE(lines[1].contains("id:")) << "an item without an id is named by its fault alone";
  EXPECT_TRUE(lines[1].contains("Subsonic attribute \"year\""));
  EXPECT_TRUE(lines[2].contains("millisecondsSinceEpoch"));
}

TEST(ListItemsTest, ServerTextStaysOnItsLineAndShort) {
  testing::LogCapture log;
  ListItems<int> items;
  const QString id = QString("x\ny\r") + QString(500, 'z');
  items.add(id, []() -> int { throw RecordReadError("bad\nforged line"); });

  const QStringList lines = skipLines(log);
  ASSERT_EQ(lines.size(), 1) << log.text().toStdString();
  EXPECT_TRUE(lines[0].contains("x y " + QString(96, 'z') + "）")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("bad forged line"));
}

TEST(ListItemsTest, ItemsOfAnotherKindAreLeftOutWithoutAWordAndOtherFaultsPassOn) {
  testing::LogCapture log;
  ListItems<int> items;
  items.add(QString("f"), []() -> std::optional<int> { return std::nullopt; });
  items.add(QString("g"), []() -> std::optional<int> { return 7; });
  EXPECT_EQ(items.records, QList<int>{7});
  EXPECT_EQ(items.skipped, 0);
  EXPECT_TRUE(skipLines(log).isEmpty());
  EXPECT_THROW(items.add(QString("h"), []() -> int { throw std::logic_error("a fault of the program"); }),
               std::logic_error);
}

TEST(ListItemsTest, APageThatLostAnItemStillCountsAsFull) {
  ListItems<int> items;
  items.add(std::nullopt, [] { return 1; });
  items.add(std::nullopt, []() -> int { throw RecordReadError("broken"); });
  const PageResult<int> full = ListItems<int>(items).page(10, 1, 2);
  EXPECT_EQ(full.items, QList<int>{1});
  EXPECT_EQ(full.skipped, 1);
  EXPECT_EQ(full.entryCount(), 2);
  EXPECT_FALSE(full.isLastPage());
  EXPECT_TRUE(ListItems<int>(items).page(10, 1, 3).isLastPage()) << "a short page is the last";
  EXPECT_TRUE(ListItems<int>(items).page(2, 1, 2).isLastPage()) << "the total is reached";
  const PageResult<int> allBroken{{}, std::nullopt, 1, 2, 2};
  EXPECT_FALSE(allBroken.isLastPage()) << "a page of broken items is no empty page";
}

TEST(ListItemsTest, IdsOfItems) {
  EXPECT_EQ(requiredItemId(QString("s1"), "song"), "s1");
  EXPECT_THROW(requiredItemId(std::nullopt, "song"), RecordReadError);
  EXPECT_THROW(requiredItemId(QString(""), "song"), RecordReadError);

  EXPECT_EQ(itemIdOf(OrderedJson{{"id", "s1"}}, "id"), "s1");
  EXPECT_EQ(itemIdOf(OrderedJson{{"id", 42}}, "id"), "42");
  EXPECT_FALSE(itemIdOf(OrderedJson{{"id", OrderedJson::object()}}, "id"));
  EXPECT_FALSE(itemIdOf(OrderedJson{{"Id", "s1"}}, "id"));
  EXPECT_FALSE(itemIdOf(OrderedJson::array(), "id"));
  EXPECT_EQ(itemIdOf(readXmlDocument(R"(<song id="9"/>)"), u"id"), "9");
  EXPECT_FALSE(itemIdOf(readXmlDocument("<song/>"), u"id"));
}

}  // namespace
}  // namespace lirafon
