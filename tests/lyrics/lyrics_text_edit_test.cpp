/*
 * Checks the two halves of editing a song's lyrics: the text that is shown for a set of view
 * switches, and the saving of the edited text. The first half is a plain function of song, view
 * and translation, tested from a table; the second writes to a database in a temporary directory.
 * They meet at the offset: a shown text may already have it worked into its time tags, and saving
 * such a text must then clear the stored offset.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "library/library_database.h"
#include "library/song_store.h"
#include "lyric_text/lyric_test_support.h"
#include "lyrics/lyrics_text_edit.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::outcomeOf;

// Local state is attached even when it holds neither saved lyrics nor an offset, so a missing
// saved text is an empty field here, not missing state.
SongEntity songWith(std::optional<QString> lyric, std::optional<QString> saved, std::optional<qint64> offset) {
  SongEntity song;
  song.id = "s1";
  song.lyric = std::move(lyric);
  LocalSong state;
  state.id = "s1";
  state.savedLyrics = std::move(saved);
  state.lyricOffset = offset;
  song.localSong = state;
  return song;
}

TEST(ShownLyricsTextTest, TranslatesThenShiftsThenSeparatesInThatOrder) {
  const QString own = "[00:02.000]own line";
  const QString saved = "[00:02.000]Hello world 你好世界";
  const QString translated = "[00:02.000]Good night 晚安";
  struct Case {
    const char* name;
    SongEntity song;
    LyricsTextView view;
    QString translatedText;
    QString shown;
  };
  // The three view switches are, in order: apply the offset, separate the languages, show the
  // translation. With all of them on, the translated text at 2 s moves by 1000 ms to 1 s and is
  // then split, so both halves carry the moved tag. The last case has an offset of 1000 too, but
  // its switch is off and the tags stay. A translation of just a space counts as none.
  const QList<Case> cases{
      {"the song's own lyric without saved lyrics", songWith(own, std::nullopt, 1000), {false, false, false}, "", own},
      {"saved lyrics come first", songWith(own, saved, std::nullopt), {false, false, false}, "", saved},
      {"the offset moves the tags earlier", songWith(own, std::nullopt, 1000), {true, false, false}, "",
       "[00:01.000]own line"},
      {"an offset of 0 leaves the text", songWith(own, std::nullopt, 0), {true, false, false}, "", own},
      {"translated without a translation shows the base", songWith(own, saved, 0), {false, false, true}, " ", saved},
      {"the translation is shifted and separated", songWith(own, saved, 1000), {true, true, true}, translated,
       "[00:01.000]Good night\n[00:01.000]晚安"},
      {"separating alone", songWith(std::nullopt, saved, 1000), {false, true, false}, "",
       "[00:02.000]Hello world\n[00:02.000]你好世界"},
  };
  const testing::IgnoreEmptyLineScope keepEmptyLines(false);
  for (const Case& c : cases) {
    EXPECT_EQ(shownLyricsText(c.song, c.view, c.translatedText), c.shown) << c.name;
  }
  // Without a song there is nothing to show, whatever the view says.
  EXPECT_EQ(shownLyricsText(std::nullopt, {}, ""), "");
}

class SaveLyricsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir_.filePath("lirafon.db"), MusicServerType::subsonic)));
  }
  void TearDown() override { setAppDatabase(nullptr); }

  QTemporaryDir dir_;
};

TEST_F(SaveLyricsTextTest, StoresTheTextAndClearsTheOffsetOnlyWhenTheTextCarriesIt) {
  for (const char* id : {"applied", "kept"}) {
    LocalSong state;
    state.id = id;
    state.lyricOffset = 500;
    // A field that saving lyrics has no business with; it shows below that the rest of the row is
    // kept.
    state.cachedFilePath = QString("/cache/") + id;
    QCoro::waitFor(saveLocalSongState(state));
  }

  // The last argument says whether the text already carries the offset. With 500 ms applied, a tag
  // of 1.0 s has become 0.5 s, and keeping the stored 500 would move it a second time. The "kept"
  // text is unshifted, so its offset stays. "new" has no row yet and gets one.
  ASSERT_FALSE(outcomeOf(saveLyricsText("applied", "[00:00.500]a", true)).failed());
  ASSERT_FALSE(outcomeOf(saveLyricsText("kept", "[00:01.000]a", false)).failed());
  ASSERT_FALSE(outcomeOf(saveLyricsText("new", "[00:01.000]b", true)).failed());

  const auto applied = QCoro::waitFor(findLocalSongState("applied"));
  const auto kept = QCoro::waitFor(findLocalSongState("kept"));
  const auto fresh = QCoro::waitFor(findLocalSongState("new"));
  ASSERT_TRUE(applied && kept && fresh);
  EXPECT_EQ(applied->savedLyrics, "[00:00.500]a");
  EXPECT_FALSE(applied->lyricOffset) << "the song is not shifted twice";
  EXPECT_EQ(applied->cachedFilePath, "/cache/applied");
  EXPECT_EQ(kept->lyricOffset, 500);
  EXPECT_EQ(fresh->savedLyrics, "[00:01.000]b");
}

}  // namespace
}  // namespace lirafon
