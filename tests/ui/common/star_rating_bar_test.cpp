#include "ui/common/star_rating_bar.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace lirafon {
namespace {

TEST(StarRatingBarTest, APressChoosesTheStarUnderItInHalvesWhereAllowed) {
  StarRatingBar whole(false, 20);
  StarRatingBar halves(true, 20);
  struct Case {
    int x;
    double whole;
    double halves;
  };
  // Stars are 20 wide and 2 apart.
  for (const Case& c : {Case{2, 1, 0.5}, Case{15, 1, 1}, Case{25, 2, 1.5}, Case{70, 4, 3.5}, Case{200, 5, 5}}) {
    EXPECT_EQ(whole.ratingAt(c.x), c.whole) << c.x;
    EXPECT_EQ(halves.ratingAt(c.x), c.halves) << c.x;
  }

  halves.show();
  QList<double> chosen;
  QObject::connect(&halves, &StarRatingBar::ratingChosen, [&](double rating) { chosen << rating; });
  testing::clickAt(&halves, QPoint(70, 10));
  ASSERT_EQ(chosen, QList<double>{3.5});
  EXPECT_EQ(halves.rating(), 3.5);

  halves.setIgnoresInput(true);
  testing::clickAt(&halves, QPoint(15, 10));
  EXPECT_EQ(chosen.size(), 1) << "busy: the stars only show the rating";
  EXPECT_EQ(halves.rating(), 3.5);
}

}  // namespace
}  // namespace lirafon
