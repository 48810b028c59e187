/*
 * Runs the automatic download over a library and a playlist answer prepared in the fixture, then
 * compares the rows left in the download queue with the expected ids. Each run of
 * autoDownloadSongs() follows the settings and the network type put in place before it. The queue
 * may still be working when that call returns, so the ids are read through queuedIds(), which
 * waits for the work to end.
 */
#include <gtest/gtest.h>

#include "core/settings/transform_settings.h"
#include "download_fixture.h"
#include "playback/auto_download.h"

namespace lirafon::testing {
namespace {

QByteArray entry(const QString& id) {
  return QStringLiteral("<entry id=\"%1\" title=\"Song %1\" album=\"Album\" artist=\"Artist\" albumId=\"al-1\" "
                        "artistId=\"ar-1\" duration=\"200\" suffix=\"mp3\" created=\"2024-01-01T00:00:00Z\"/>")
      .arg(id)
      .toUtf8();
}

// The process's queue takes what the automatic download finds; every transfer fails here, so the
// rows stay to be looked at.
class AutoDownloadTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    serveStreams([](const QString&) { return FakeAnswer::statusOnly(500); });
    for (int i = 0; i < 25; ++i) {
      SongEntity song = storeSong(QStringLiteral("p%1").arg(i), QStringLiteral("Played %1").arg(i));
      // Counts fall from 100 for p0 to 76 for p24, so the twenty most played are p0 to p19, the
      // last of them with 81.
      song.playCount = 100 - i;
      run(saveSong(song));
    }
    for (const QString id : {"f1", "f2"}) {
      SongEntity song = storeSong(id, id);
      song.starred = QDateTime::currentDateTime();
      run(saveSong(song));
    }
    // f1 is starred and also in this list: two sources offer it, and one row must come out.
    server.answer("getPlaylist", "<playlist id=\"list-1\" name=\"List\" songCount=\"2\">" + entry("l1") + entry("f1") +
                                     "</playlist>");
  }

  void TearDown() override {
    waitUntil([] { return !DownloadQueue::instance().chainActive(); });
    DownloadTest::TearDown();
  }

  QStringList queuedIds() {
    waitUntil([] { return !DownloadQueue::instance().chainActive(); });
    QStringList ids;
    for (const DownloadTask& task : rows()) {
      ids << task.id;
    }
    // Duplicates are kept, so a song queued twice shows up as an extra id. Sorting leaves the
    // order of queueing out of the comparison.
    ids.sort();
    return ids;
  }
};

TEST_F(AutoDownloadTest, EverySourceIsQueuedOnceInTheChosenQuality) {
  TransformSettings& transform = appSettings().transformSettings();
  transform.autoDownloadSongTypes = QStringList{"starred_music", "frequently_song", "song_list=list-1"};
  transform.autoDownloadAudioQuality = AudioQuality::high;

  run(autoDownloadSongs());

  QStringList expected{"f1", "f2", "l1"};
  for (int i = 0; i < 20; ++i) {
    expected << QStringLiteral("p%1").arg(i);
  }
  expected.sort();
  EXPECT_EQ(queuedIds(), expected);
  for (const DownloadTask& task : rows()) {
    EXPECT_EQ(task.quality, AudioQuality::high) << task.id.toStdString();
  }
  EXPECT_EQ(server.requestsTo("getPlaylist").last().queryValue("id"), "list-1");
}

TEST_F(AutoDownloadTest, AMobileConnectionOrNoServerQueuesNothing) {
  appSettings().transformSettings().autoDownloadSongTypes = QStringList{"starred_music"};
  setCurrentNetworkType(NetworkType::mobile);
  run(autoDownloadSongs());
  EXPECT_TRUE(queuedIds().isEmpty());
  EXPECT_TRUE(logText().contains("当前为移动网络，跳过自动下载"));

  // No connection at all still queues (from the library); the worker waits to be online.
  setCurrentNetworkType(NetworkType::none);
  // The network type stays the same for the next two runs; what differs is whether there is a
  // server.
  dropServer();
  run(autoDownloadSongs());
  EXPECT_TRUE(queuedIds().isEmpty());
  useServer();
  run(autoDownloadSongs());
  EXPECT_EQ(queuedIds(), (QStringList{"f1", "f2"}));
}

}  // namespace
}  // namespace lirafon::testing
