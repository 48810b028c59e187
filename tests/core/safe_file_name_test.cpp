#include <gtest/gtest.h>

#include "core/safe_file_name.h"

namespace lirafon {
namespace {

bool isOneSafeComponent(const QString& name) {
  if (name.isEmpty() || name == "." || name == ".." || name.startsWith('.') || name.toUtf8().size() > 255) {
    return false;
  }
  return std::none_of(name.begin(), name.end(), [](QChar c) {
    return c == '/' || c == '\\' || c == QChar(0) || c.category() == QChar::Other_Control;
  });
}

TEST(SafeFileNameTest, HostileTitlesBecomeOneComponent) {
  struct Case {
    QString stem;
    QString extension;
    QString expected;
  };
  const QList<Case> cases = {
      {"Artist - Title", "flac", "Artist - Title.flac"},
      {"../../etc/passwd", "mp3", "_.._etc_passwd.mp3"},
      {"..", "", "_"},
      {".", "mp3", "_.mp3"},
      {"...hidden", "mp3", "hidden.mp3"},
      {"a\\b/c", "m/p3", "a_b_c.m_p3"},
      {QString("nul") + QChar(0) + "bell\a" + "tab\tend", "ogg", "nul_bell_tab_end.ogg"},
      {"", "", "_"},
  };
  for (const Case& c : cases) {
    const QString name = safeFileName(c.stem, c.extension);
    EXPECT_EQ(name, c.expected) << c.stem.toStdString();
    EXPECT_TRUE(isOneSafeComponent(name)) << name.toStdString();
  }
}

TEST(SafeFileNameTest, LongNamesKeepTheirExtensionAndWholeCharacters) {
  const QString name = safeFileName(QString(300, QChar(0x6B4C)), "flac");  // 3 UTF-8 bytes each
  EXPECT_TRUE(isOneSafeComponent(name));
  EXPECT_TRUE(name.endsWith(".flac"));
  EXPECT_EQ(name.toUtf8().size(), 254);  // 83 whole characters and ".flac"

  const QString emoji = safeFileName(QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(100), QString());
  EXPECT_EQ(emoji.toUtf8().size(), 252);
  EXPECT_FALSE(emoji.back().isHighSurrogate());
}

TEST(CacheFileNameTest, IdsAreEncodedReversibly) {
  const QStringList ids = {"42", "tr-7_a", "../../x", "a.b", "al/bum\\1", "%2E", QString::fromUtf8("歌曲 1"),
                           ".hidden", "", "x\ny"};
  for (const QString& id : ids) {
    const QString name = cacheFileName(id, "mp3");
    EXPECT_TRUE(isOneSafeComponent(name)) << name.toStdString();
    EXPECT_EQ(cacheFileKey(name + ".temp"), cacheFileKey(name));
    EXPECT_EQ(songIdOfCacheFile(name), id) << name.toStdString();
    EXPECT_EQ(songIdOfCacheFile(name + ".temp"), id);
  }
  EXPECT_EQ(cacheFileName("42", "flac"), "42.flac");
  EXPECT_EQ(cacheFileName("a.b", "mp3"), "a%2Eb.mp3");
  EXPECT_EQ(cacheFileName("../x", "../../mp3"), "%2E%2E%2Fx..._.._mp3");
}

TEST(CacheFileNameTest, OverlongIdsGetADigestThatNamesNoId) {
  const QString id(200, QChar('/'));
  const QString name = cacheFileName(id, "mp3");
  EXPECT_TRUE(isOneSafeComponent(name));
  EXPECT_TRUE(name.startsWith('~'));
  EXPECT_EQ(name, cacheFileName(id, "mp3"));
  EXPECT_NE(cacheFileKey(name), cacheFileKey(cacheFileName(QString(201, QChar('/')), "mp3")));
  EXPECT_FALSE(songIdOfCacheFile(name));
}

TEST(CacheFileNameTest, ForeignNamesReadAsNoId) {
  for (const QString name : {"%2e.mp3", "%41.mp3", "ab%2.mp3", "%ZZ.mp3", "a b.mp3", ".mp3", "%C3.mp3"}) {
    EXPECT_FALSE(songIdOfCacheFile(name)) << name.toStdString();
  }
}

}  // namespace
}  // namespace lirafon
