#include <gtest/gtest.h>

#include "core/enums.h"
#include "core/records/download_task.h"
#include "core/records/record_read_error.h"

namespace lirafon {
namespace {

SongEntity songOf(QStringList artists, QString title, std::optional<QString> path, std::optional<QString> suffix) {
  SongEntity song;
  song.id = "42";
  song.title = std::move(title);
  song.artists = std::move(artists);
  song.path = std::move(path);
  song.suffix = std::move(suffix);
  return song;
}

TEST(DownloadTaskTest, TitleAndSuffixComeFromTheSongTheQualityAndTheFormat) {
  const struct {
    std::optional<QString> path;
    std::optional<QString> suffix;
    AudioQuality quality;
    AudioFormat format;
    QString title;
    QString fileSuffix;
  } cases[] = {
      // The server file's name, cut at its first dot.
      {"/music/Album/01. Intro.flac", "flac", AudioQuality::origin, AudioFormat::mp3, "01", "flac"},
      {"C:\\music\\Song.mp3", "mp3", AudioQuality::origin, AudioFormat::mp3, "Song", "mp3"},
      // No separator, or one only at the start: the artists and the title.
      {"Song.flac", "flac", AudioQuality::high, AudioFormat::mp3, "A/B - T", "mp3"},
      {"/Song.flac", "flac", AudioQuality::origin, AudioFormat::opus, "A/B - T", "flac"},
      {std::nullopt, std::nullopt, AudioQuality::origin, AudioFormat::aac, "A/B - T", "aac"},
      {"  ", "", AudioQuality::origin, AudioFormat::mp3, "A/B - T", "mp3"},
  };
  for (const auto& c : cases) {
    const DownloadTask task = DownloadTask::fromSong(songOf({"A", "B"}, "T", c.path, c.suffix), c.quality, c.format);
    EXPECT_EQ(task.title, c.title) << c.path.value_or("none").toStdString();
    EXPECT_EQ(task.suffix, c.fileSuffix) << c.path.value_or("none").toStdString();
    EXPECT_EQ(task.id, "42");
    EXPECT_EQ(task.status, DownloadStatus::pending);
    EXPECT_EQ(task.downloadedBytes, 0);
    EXPECT_TRUE(task.downloadUrl.isEmpty());
  }
  EXPECT_EQ(DownloadTask::fromSong(songOf({}, "T", std::nullopt, "mp3"), AudioQuality::origin, AudioFormat::mp3).title, "T");
}

TEST(DownloadTaskTest, RowMapRoundTripsAndRefusesDamage) {
  DownloadTask task;
  task.id = "s1";
  task.title = "Artist - Title";
  task.quality = AudioQuality::higher;
  task.suffix = "mp3";
  task.createTime = QDateTime::fromMSecsSinceEpoch(1700000000123);
  task.downloadedBytes = 10;
  task.totalBytes = -1;
  task.status = DownloadStatus::failed;
  const RowMap row = task.toMap();
  EXPECT_EQ(row.keys(), (QStringList{"_id", "create_time", "download_status", "download_url", "downloaded_bytes",
                                     "quality", "suffix", "title", "total_bytes"}));
  EXPECT_EQ(row.value("quality").toInt(), 4);
  EXPECT_EQ(row.value("download_status").toInt(), 3);
  EXPECT_EQ(row.value("create_time").toLongLong(), 1700000000123);
  EXPECT_EQ(DownloadTask::fromMap(row), task);

  RowMap outside = row;
  outside.insert("download_status", qint64(9));
  EXPECT_ANY_THROW(DownloadTask::fromMap(outside));
  RowMap untitled = row;
  untitled.remove("title");
  EXPECT_THROW(DownloadTask::fromMap(untitled), RecordReadError);
}

}  // namespace
}  // namespace lirafon
