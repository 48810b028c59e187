#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "generated_audio.h"
#include "playback/stored_audio_length.h"

namespace lirafon {
namespace {

// The first `share` of the file's bytes, as a cut connection leaves them, under a partial file's
// name.
QString cutCopy(const QString& path, double share) {
  QFile whole(path);
  EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  QFile cut(path + ".cut.part");
  EXPECT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(static_cast<qsizetype>(static_cast<double>(bytes.size()) * share)));
  return cut.fileName();
}

// The formats a transcoding server streams: MP3 (with the frame count ffmpeg writes into its
// header), Ogg Vorbis, Opus and raw AAC.
TEST(StoredAudioLengthTest, AFileCutShortMeasuresShortWhateverItsHeaderAnnounces) {
  QTemporaryDir dir;
  for (const char* suffix : {"mp3", "ogg", "opus", "aac"}) {
    SCOPED_TRACE(suffix);
    const QString tone = testing::generateTone(dir.filePath(QStringLiteral("tone.") + suffix), 6);
    ASSERT_FALSE(tone.isEmpty());

    const std::optional<qint64> whole = storedAudioMilliseconds(tone);
    const std::optional<qint64> cut = storedAudioMilliseconds(cutCopy(tone, 0.5));

    ASSERT_TRUE(whole);
    EXPECT_NEAR(*whole, 6000, 200);
    ASSERT_TRUE(cut);
    EXPECT_LT(*cut, 4000);
  }
  QFile text(dir.filePath("message.part"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("<subsonic-response status=\"failed\"/>");
  text.close();
  EXPECT_FALSE(storedAudioMilliseconds(text.fileName()));
}

}  // namespace
}  // namespace lirafon
