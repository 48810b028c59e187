#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "app/window/keyboard_focus_policy.h"
#include "ui/kit/lazy_widget_grid.h"
#include "ui/kit/tap_area.h"

namespace lirafon {
namespace {

TEST(CellAfterKeyTest, TheKeysMoveByACellARowAPageOrToTheEnds) {
  struct Case {
    int current;
    int key;
    std::optional<int> expected;
  };
  // 23 cells, 5 to a row (the last row holds 3), 2 rows to a page.
  const QList<Case> cases{
      {7, Qt::Key_Left, 6},      {0, Qt::Key_Left, 0},      {7, Qt::Key_Right, 8},    {22, Qt::Key_Right, 22},
      {7, Qt::Key_Up, 2},        {2, Qt::Key_Up, 2},        {7, Qt::Key_Down, 12},    {17, Qt::Key_Down, 22},
      {21, Qt::Key_Down, 21},    {7, Qt::Key_Home, 0},      {7, Qt::Key_End, 22},     {17, Qt::Key_PageUp, 7},
      {3, Qt::Key_PageUp, 0},    {3, Qt::Key_PageDown, 13}, {18, Qt::Key_PageDown, 22}, {-1, Qt::Key_Down, 0},
      {-1, Qt::Key_End, 22},     {7, Qt::Key_A, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellAfterKey(c.current, 23, 5, 2, c.key), c.expected) << c.current << " key " << c.key;
  }
  EXPECT_EQ(cellAfterKey(-1, 0, 5, 2, Qt::Key_Down), std::nullopt) << "an empty grid has no cell to go to";
}

// A grid reached by Tab starts on the first cell; End scrolls to the last and Return taps it.
TEST(LazyWidgetGridKeysTest, EndScrollsToTheLastCellAndReturnTapsIt) {
  QList<int> tapped;
  QWidget window;
  auto* grid = new LazyWidgetGrid(
      [](int) { return GridGeometry{.columns = 4, .cellWidth = 100, .cellHeight = 100, .columnGap = 8, .rowGap = 8}; },
      [&tapped](int index, const GridGeometry&) {
        return new TapArea(new QLabel(QString::number(index)), [&tapped, index] { tapped << index; });
      },
      &window);
  grid->setGeometry(0, 0, 440, 300);
  grid->setCount(41);
  window.resize(440, 300);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(grid->currentIndex(), 0);

  QTest::keyClick(grid, Qt::Key_End);
  EXPECT_EQ(grid->currentIndex(), 40);
  EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(tapped, QList<int>{40});
  QTest::keyClick(grid, Qt::Key_Home);
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentIndex(), 5);
  EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
  QTest::keyClick(grid, Qt::Key_PageDown);
  EXPECT_EQ(grid->currentIndex(), 13) << "two rows of 108 to the 300 high page";
  QWidget* cell = grid->cellAt(13);
  ASSERT_NE(cell, nullptr);
  const QRect shown = cell->geometry();
  EXPECT_GE(shown.top(), 0);
  EXPECT_LE(shown.bottom(), grid->viewport()->height()) << "the cell reached is in view";
  QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(tapped, (QList<int>{40, 13}));
}

// The frame over the cells, shown or not.
bool showsFocusFrame(const LazyWidgetGrid& grid) {
  for (const QWidget* child : grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->testAttribute(Qt::WA_TransparentForMouseEvents) && child->isVisible()) {
      return true;
    }
  }
  return false;
}

// Under the window's keyboard rules the frame shows where the keys brought the grid, not where a
// click on a cell gave it the focus back: the keys then show it again.
TEST(LazyWidgetGridKeysTest, AClickOnACellShowsNoFrameUntilTheKeysMove) {
  QWidget window;
  new KeyboardFocusPolicy(window);
  auto* elsewhere = new QLabel(&window);
  elsewhere->setFocusPolicy(Qt::StrongFocus);
  auto* grid = new LazyWidgetGrid(
      [](int) { return GridGeometry{.columns = 4, .cellWidth = 100, .cellHeight = 100, .columnGap = 8, .rowGap = 8}; },
      [](int index, const GridGeometry&) { return new TapArea(new QLabel(QString::number(index)), [] {}); }, &window);
  grid->setGeometry(0, 0, 440, 300);
  grid->setCount(12);
  window.resize(440, 300);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus(Qt::TabFocusReason);
  QTest::keyClick(grid, Qt::Key_Right);
  ASSERT_EQ(grid->currentIndex(), 1);
  EXPECT_TRUE(showsFocusFrame(*grid));

  elsewhere->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(showsFocusFrame(*grid));
  QTest::mouseClick(grid->cellAt(6), Qt::LeftButton);
  ASSERT_TRUE(grid->hasFocus());
  EXPECT_FALSE(showsFocusFrame(*grid)) << "the cell the keys were on is not where the click was";
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->currentIndex(), 5);
  EXPECT_TRUE(showsFocusFrame(*grid));
}

}  // namespace
}  // namespace lirafon
