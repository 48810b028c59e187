#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/manual_clock.h"
#include "support/task_outcome.h"
#include "ui/now_playing/cover_image_notifier.h"

namespace lirafon {
namespace {

QCoro::Task<void> noWait(std::chrono::milliseconds) { co_return; }

// Covers as files of the test's own, and a notifier whose decode delay passes at once and whose
// swap waits for the test's clock.
class CoverImageNotifierTest : public ::testing::Test {
 protected:
  QString coverFile(const QString& name, const QColor& colour) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir_.filePath(name + ".png");
    image.save(path, "PNG");
    return path;
  }

  QTemporaryDir dir_;
  testing::ManualClock clock_;
  CoverImageNotifier notifier_{QImage(), noWait, clock_};
  int changes_ = 0;
  QMetaObject::Connection counting_ =
      QObject::connect(&notifier_, &CoverImageNotifier::changed, [this] { ++changes_; });
};

TEST_F(CoverImageNotifierTest, TheFirstCoverShowsAtOnceSoftAndSmall) {
  changes_ = 0;
  testing::run(notifier_.updateCover(coverFile("a", Qt::red)));

  ASSERT_TRUE(notifier_.slotA());
  EXPECT_TRUE(notifier_.aInFront());
  EXPECT_EQ(notifier_.currentImage().width(), 100);
  EXPECT_EQ(notifier_.currentImage().height(), 75);
  EXPECT_EQ(notifier_.slotA()->key.size(), 32) << "the MD5 of the file's bytes";
  EXPECT_EQ(changes_, 1);
}

TEST_F(CoverImageNotifierTest, ABurstOfSongsSwapsOnceToTheLastCoverAfterTheDebounce) {
  testing::run(notifier_.updateCover(coverFile("a", Qt::red)));
  changes_ = 0;

  testing::run(notifier_.updateCover(coverFile("b", Qt::green)));
  clock_.advance(std::chrono::milliseconds(1500));
  testing::run(notifier_.updateCover(coverFile("c", Qt::blue)));
  clock_.advance(std::chrono::milliseconds(1999));
  EXPECT_TRUE(notifier_.aInFront()) << "the debounce restarted with the last request";
  EXPECT_EQ(changes_, 0);

  clock_.advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(notifier_.aInFront());
  ASSERT_TRUE(notifier_.slotB());
  EXPECT_EQ(changes_, 1);
  const QColor shown = notifier_.currentImage().pixelColor(50, 37);
  EXPECT_GT(shown.blue(), 200);
  EXPECT_LT(shown.red(), 50);
}

TEST_F(CoverImageNotifierTest, TheSameCoverBytesOrABackAndForthEndOnWhatIsShown) {
  const QString a = coverFile("a", Qt::red);
  testing::run(notifier_.updateCover(a));
  changes_ = 0;

  testing::run(notifier_.updateCover(coverFile("same-album", Qt::red)));
  clock_.advance(std::chrono::seconds(3));
  EXPECT_EQ(changes_, 0) << "another song of the album fades nothing";

  testing::run(notifier_.updateCover(coverFile("b", Qt::green)));
  testing::run(notifier_.updateCover(a));
  clock_.advance(std::chrono::seconds(3));
  EXPECT_EQ(changes_, 0) << "A, B and A again stays on A";
  EXPECT_TRUE(notifier_.aInFront());
}

TEST_F(CoverImageNotifierTest, AnUnreadableCoverChangesNothing) {
  testing::run(notifier_.updateCover(dir_.filePath("missing.png")));
  EXPECT_FALSE(notifier_.slotA());

  const QString notAnImage = dir_.filePath("text.png");
  QFile file(notAnImage);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html>not found</html>");
  file.close();
  testing::run(notifier_.updateCover(coverFile("a", Qt::red)));
  testing::run(notifier_.updateCover(notAnImage));
  clock_.advance(std::chrono::seconds(3));
  EXPECT_TRUE(notifier_.aInFront());
  EXPECT_FALSE(notifier_.slotB());
}

}  // namespace
}  // namespace lirafon
