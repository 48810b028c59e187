/*
 * Pins down which file stands for a song on disk, and which quality, address and headers its
 * stream gets. The path tests create empty-handed or filled cache states step by step and ask
 * cachedAudioPath() again after each change, so the order of the statements matters. A path comes
 * back even when no file exists yet: it is then the one the stream would fill. Settings are
 * changed through the shared app settings, except in the quality test, which passes its own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/settings/app_settings.h"
#include "core/storage_folders.h"
#include "playback/cached_audio_path.h"
#include "playback_fixture.h"
#include "servers/network_type.h"

namespace lirafon::testing {
namespace {

class CachedAudioPathTest : public PlaybackTest {
 protected:
  QString cached(const QString& name) const { return QDir(audioCacheFolder()).filePath(name); }
  void createFile(const QString& path) {
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper while the
    // calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("audio");
  }
  static AudioInfo song(const QString& id, const QString& suffix) {
    AudioInfo info;
    info.id = id;
    info.format = suffix;
    return info;
  }
};

TEST_F(CachedAudioPathTest, FindsTheFileInTheOrderOfItsSteps) {
  TransformSettings& transform = appSettings().transformSettings();
  transform.transcodeFormats = AudioFormat::mp3;
  transform.wifiOnlineAudioQuality = AudioQuality::origin;
  const AudioInfo flac = song("42", "flac");
  EXPECT_EQ(cachedAudioPath(flac), cached("42.flac")) << "origin quality fills the file of the suffix";
  transform.wifiOnlineAudioQuality = AudioQuality::high;
  EXPECT_EQ(cachedAudioPath(flac), cached("42.mp3")) << "a transcoded stream fills the format's file";

  createFile(cached("42.mp3"));
  // At origin quality the answer would be 42.flac, but that file does not exist while 42.mp3 does,
  // so the existing one is taken. Once both exist, the file of the song's own suffix comes first.
  transform.wifiOnlineAudioQuality = AudioQuality::origin;
  EXPECT_EQ(cachedAudioPath(flac), cached("42.mp3")) << "an existing transcoded file, whatever the quality";
  createFile(cached("42.flac"));
  EXPECT_EQ(cachedAudioPath(flac), cached("42.flac"));

  transform.wifiOnlineAudioQuality = AudioQuality::low;
  EXPECT_EQ(cachedAudioPath(song("7", "mp3")), cached("7.mp3")) << "suffix equal to the format";
  EXPECT_EQ(cachedAudioPath(song("8", "m4a")), cached("8.m4a")) << "m4a streams in origin quality";
  // The same song now resolves to 8.mp3: an existing transcoded file is found even for a format
  // that is itself streamed untranscoded.
  createFile(cached("8.mp3"));
  EXPECT_EQ(cachedAudioPath(song("8", "m4a")), cached("8.mp3"));
}

TEST_F(CachedAudioPathTest, ARecordedDownloadWinsWhenItsFileExists) {
  const QString downloads = storageFolders().defaultDownloads();
  createFile(cached("5.flac"));
  AudioInfo downloaded = song("5", "flac");
  // A relative name is looked up in the default downloads folder. Until the file is there, the
  // lookup falls through to the cache.
  downloaded.localFilePath = QStringLiteral("Artist - Title.flac");
  EXPECT_EQ(cachedAudioPath(downloaded), cached("5.flac")) << "the recorded file is gone";
  createFile(QDir(downloads).filePath("Artist - Title.flac"));
  EXPECT_EQ(cachedAudioPath(downloaded), QDir(downloads).filePath("Artist - Title.flac"));

  const QString elsewhere = dir_.filePath("elsewhere.flac");
  createFile(elsewhere);
  downloaded.localFilePath = elsewhere;
  EXPECT_EQ(cachedAudioPath(downloaded), elsewhere) << "an absolute path is used as it stands";
}

TEST_F(CachedAudioPathTest, HostileIdsAndSuffixesStayInsideTheCacheFolder) {
  for (const AudioInfo& hostile : {song("../../evil", "mp3"), song("a/b", "../x"), song("..", "..")}) {
    const QFileInfo path(cachedAudioPath(hostile));
    // Comparing the parent folder catches a step downwards as well as upwards: a/b taken literally
    // would have the parent folder "a" inside the cache.
    EXPECT_EQ(path.absolutePath(), QFileInfo(audioCacheFolder()).absoluteFilePath()) << path.filePath().toStdString();
  }
}

TEST_F(CachedAudioPathTest, TheCheckForManySongsAgreesWithTheFileByFileOne) {
  createFile(cached("1.flac"));
  createFile(cached("2.mp3"));
  createFile(dir_.filePath("downloaded.flac"));
  AudioInfo downloaded = song("3", "flac");
  downloaded.localFilePath = dir_.filePath("downloaded.flac");
  LocalFileCheck check;
  for (const AudioInfo& each : {song("1", "flac"), song("2", "flac"), song("4", "mp3"), downloaded}) {
    EXPECT_EQ(check(each), QFileInfo(cachedAudioPath(each)).isFile()) << each.id.toStdString();
  }
  // Agreement alone would also hold if both ways gave the same wrong answer, so one present and
  // one absent song are checked against fixed results.
  EXPECT_TRUE(check(song("1", "flac")));
  EXPECT_FALSE(check(song("4", "mp3")));
}

TEST_F(CachedAudioPathTest, StreamQualityByFormatAndNetwork) {
  TransformSettings transform;
  transform.ngOnlineAudioQuality = AudioQuality::low;
  transform.wifiOnlineAudioQuality = AudioQuality::high;
  EXPECT_EQ(streamQualityFor("m4a", transform, NetworkType::mobile), AudioQuality::origin);
  // The m4a exception matches lower case exactly; M4A is handled like other formats and gets the
  // mobile quality.
  EXPECT_EQ(streamQualityFor("M4A", transform, NetworkType::mobile), AudioQuality::low);
  EXPECT_EQ(streamQualityFor("flac", transform, NetworkType::mobile), AudioQuality::low);
  // Mobile alone uses ngOnlineAudioQuality. The rest, no connection included, share the wifi
  // setting.
  for (const NetworkType other : {NetworkType::wifi, NetworkType::ethernet, NetworkType::vpn, NetworkType::none}) {
    EXPECT_EQ(streamQualityFor("flac", transform, other), AudioQuality::high);
  }
}

TEST_F(CachedAudioPathTest, StreamAddressAndHeadersComeFromTheCurrentServer) {
  AudioInfo entry = song("9", "flac");
  entry.mediaSourceId = QStringLiteral("ms-9");
  // Without a server the address is empty and there are no headers, rather than an error.
  EXPECT_EQ(songStreamUrl(entry), "");
  EXPECT_TRUE(songMediaHeaders(entry).isEmpty());

  useRecordingService();
  appSettings().transformSettings().transcodeFormats = AudioFormat::opus;
  appSettings().transformSettings().wifiOnlineAudioQuality = AudioQuality::standard;
  EXPECT_EQ(songStreamUrl(entry), "http://127.0.0.1:9/stream/9?format=opus&quality=standard&source=ms-9");
  // value_or turns a missing header into empty text, so its absence fails the check.
  EXPECT_TRUE(songMediaHeaders(entry).value("authorization").value_or("").contains("Token=\"token-1\""));
}

}  // namespace
}  // namespace lirafon::testing
