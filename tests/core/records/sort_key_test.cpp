/*
 * Checks the text keys by which songs and albums are sorted and grouped. The single steps come
 * first: padding runs of digits and replacing Chinese characters with their pinyin initials. Then
 * come the keys that records build from these steps, put into lower case, and the one-letter index
 * group. The last test builds the same keys on several threads, which share the converter and its
 * memo.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/records/album.h"
#include "core/records/song.h"
#include "core/records/song_entity.h"
#include "core/records/sort_key.h"

namespace lirafon {
namespace {

// The zeros make text order follow number order: unpadded, "10" would sort before "2". Runs of ten
// digits or more stay as they are.
TEST(SortKeyTest, PadsDigitRunsToTenDigits) {
  EXPECT_EQ(padDigitRun("2"), "0000000002");
  EXPECT_EQ(padDigitRun("1234567890"), "1234567890");
  EXPECT_EQ(padDigitRun("12345678901"), "12345678901");
  EXPECT_EQ(padDigitRuns("a1b22c"), "a0000000001b0000000022c");
  EXPECT_EQ(padDigitRuns("no digits"), "no digits");
}

// This step alone neither changes the case of other letters nor pads digits; the finished keys do
// that.
TEST(SortKeyTest, ShortPinyinTakesTheInitialOfEveryChineseCharacter) {
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {"月光", "yg"},
      {"Echo 月光", "Echo yg"},
      {"小河", "xh"},
      {"〇", "l"},
      {"", ""},
      {"ÄÖ ☺ ひらがな", "ÄÖ ☺ ひらがな"},  // outside U+4E00-U+9FA5: unchanged
      {"一二三, 4!", "yes, 4!"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortPinyin(c.text), c.expected) << c.text.toStdString();
}

// Converting character by character would give 重庆 the key "zq", because 重 alone reads as z.
TEST(SortKeyTest, ARunOfChineseCharactersIsReadAsOneTextSoItsNeighboursChooseTheReading) {
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {"重庆森林", "cqsl"},       // 重 is chóng before 庆
      {"重要", "zy"},             // and zhòng elsewhere
      {"重", "z"},
      {"Live 沈阳 2", "Live sy 2"},
      {"西藏文化", "xzwh"},       // 藏 is zàng before 文, else cáng
      {"宝藏", "bc"},
      {"重 庆", "z q"},           // a blank ends the run
  };
  for (const auto& c : cases) EXPECT_EQ(shortPinyin(c.text), c.expected) << c.text.toStdString();

  Song song;
  song.title = "重庆森林";
  song.album = "重庆森林";
  song.computeSortKeys();
  EXPECT_EQ(song.titleAlpha, "cqsl") << "files under C";
  EXPECT_EQ(song.albumAlpha, "cqsl");
}

TEST(SortKeyTest, SongKeysPadTheTitleAndJoinArtistsWithoutSeparator) {
  Song song;
  song.title = "Track 2";
  song.artists = {"小河", "Echo"};
  song.album = "月光 Album";
  song.computeSortKeys();
  EXPECT_EQ(song.titleAlpha, "track 0000000002");
  // The artists' keys follow each other without a separator: "xh" and "echo" become "xhecho".
  EXPECT_EQ(song.artistAlpha, "xhecho");
  EXPECT_EQ(song.albumAlpha, "yg album");

  song.title = "Track 12345678901";
  EXPECT_EQ(song.computeSortKeys().titleAlpha, "track 12345678901");
  song.title = "";
  EXPECT_EQ(song.computeSortKeys().titleAlpha, "");
  song.title = "Plain TITLE";
  EXPECT_EQ(song.computeSortKeys().titleAlpha, "plain title");
}

TEST(SortKeyTest, AlbumKeysLeaveDigitRunsAlone) {
  Album album;
  album.title = "Track 2";
  album.artists = {"小河", "Echo"};
  album.computeSortKeys();
  EXPECT_EQ(album.titleAlpha, "track 2");
  EXPECT_EQ(album.artistAlpha, "xhecho");
}

TEST(SortKeyTest, SongReadFromARowJoinsArtistsWithSlash) {
  Song song;
  song.id = "1";
  song.title = "t";
  song.artists = {"小河", "Echo"};
  // No keys are worked out before writing, so the one checked here must come from the read, which
  // joins with a slash.
  const SongEntity read = SongEntity::fromMap(SongEntity::fromSong(song).toMap());
  EXPECT_EQ(read.artistAlpha, "xh/echo");
}

// Digits, accented letters such as É and an empty text all fall into the "#" group.
TEST(SortKeyTest, IndexTypeIsTheUpperCaseInitialOrHash) {
  EXPECT_EQ(indexTypeOf("月光"), "Y");
  EXPECT_EQ(indexTypeOf("echo"), "E");
  EXPECT_EQ(indexTypeOf("Zed"), "Z");
  EXPECT_EQ(indexTypeOf("1990s"), "#");
  EXPECT_EQ(indexTypeOf("Émile"), "#");
  EXPECT_EQ(indexTypeOf(""), "#");
}

TEST(SortKeyTest, ConcurrentCallersAgree) {
  QStringList titles;
  // Stepping by 7 gives each title a new character, up to U+84A9 and so within the converted
  // range, which keeps the memo filling while the threads run.
  for (int i = 0; i < 2000; ++i) titles << QString("歌%1曲%2重庆").arg(QChar(0x4E00 + i * 7)).arg(i);
  // Four threads race on the lazily created converter, the per-character memo and the runs read
  // whole.
  std::vector<QStringList> keysPerThread(4);
  std::vector<std::thread> threads;
  // Each thread writes to its own list and only reads the titles. The vector has its full size
  // beforehand, so the captured references stay valid.
  for (auto& keys : keysPerThread) {
    threads.emplace_back([&titles, &keys] {
      for (const QString& title : titles) keys << titleSortKeyOf(title);
    });
  }
  for (auto& thread : threads) thread.join();
  const QStringList& keys = keysPerThread[0];
  for (const auto& other : keysPerThread) EXPECT_EQ(other, keys);
  // Checks the threads' common result against one worked out afterwards on a single thread.
  for (qsizetype i = 0; i < titles.size(); ++i) EXPECT_EQ(keys[i], titleSortKeyOf(titles[i]));
  EXPECT_TRUE(keys[0].startsWith("g"));
}

}  // namespace
}  // namespace lirafon
