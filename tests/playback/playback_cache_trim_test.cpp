#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/safe_file_name.h"
#include "core/settings/app_settings.h"
#include "core/settings/transform_settings.h"
#include "playback/playback_cache_trim.h"
#include "playback_fixture.h"

namespace lirafon::testing {
namespace {

class PlaybackCacheTrimTest : public PlaybackTest {
 protected:
  // A file of the cache changed `minutesAgo` before a fixed moment.
  void createCacheFile(const QString& name, int minutesAgo) {
    const QString path = QDir(audioCacheFolder()).filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // Written out first: a write at closing would set the time again.
    file.flush();
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(12, 0)).addSecs(-60 * minutesAgo),
                                 QFileDevice::FileModificationTime));
  }
  QStringList cacheFiles() const {
    return QDir(audioCacheFolder()).entryList(QDir::Files, QDir::Name);
  }
};

TEST_F(PlaybackCacheTrimTest, KeepsTheFilesOfTheFiveSongsChangedLast) {
  // s1's ".temp" file is its newest, so s1 counts as recent.
  createCacheFile("s1.mp3", 100);
  createCacheFile("s1.mp3.temp", 1);
  for (int i = 2; i <= 5; ++i) {
    createCacheFile(QStringLiteral("s%1.flac").arg(i), i);
  }
  trimPlaybackCache(audioCacheFolder());
  EXPECT_EQ(cacheFiles().size(), 6) << "exactly 5 songs: nothing goes";

  createCacheFile("s0.mp3", 50);
  createCacheFile(cacheFileName("a.b", "mp3"), 60);
  trimPlaybackCache(audioCacheFolder());
  EXPECT_EQ(cacheFiles(), (QStringList{"s1.mp3", "s1.mp3.temp", "s2.flac", "s3.flac", "s4.flac", "s5.flac"}));
}

TEST_F(PlaybackCacheTrimTest, AMissingFolderIsLeftAlone) {
  QDir(audioCacheFolder()).removeRecursively();
  trimPlaybackCache(audioCacheFolder());
  EXPECT_FALSE(QFileInfo::exists(audioCacheFolder()));
}

TEST_F(PlaybackCacheTrimTest, TheControllerTrimsOnceAfterABurstOfLoadsWhenStreamedFilesAreNotKept) {
  appSettings().transformSettings().saveWhenStreaming = false;
  for (int i = 0; i < 7; ++i) {
    createCacheFile(QStringLiteral("s%1.mp3").arg(i), i);
  }
  outcomeOf(controller_->loadNowPlaying());
  clock_.advance(std::chrono::milliseconds(900));
  outcomeOf(controller_->loadNowPlaying());
  clock_.advance(std::chrono::milliseconds(900));
  EXPECT_EQ(cacheFiles().size(), 7) << "each load restarts the second";
  clock_.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(cacheFiles(), (QStringList{"s0.mp3", "s1.mp3", "s2.mp3", "s3.mp3", "s4.mp3"}));

  appSettings().transformSettings().saveWhenStreaming = true;
  createCacheFile("s9.mp3", 0);
  outcomeOf(controller_->loadNowPlaying());
  clock_.advance(std::chrono::seconds(2));
  EXPECT_EQ(cacheFiles().size(), 6);
}

}  // namespace
}  // namespace lirafon::testing
