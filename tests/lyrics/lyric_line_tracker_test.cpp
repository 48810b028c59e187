/*
 * Drives a LyricLineTracker by hand with playback positions and checks which lyric line it
 * publishes, and when it stays silent. The tracker reads the current song from the
 * PlaybackController's queue, finds the line for the position and fires a LyricLineEvent on the
 * controller's player events, which the fixture collects. The line on show also stays readable
 * through record(), so steps that publish nothing can be checked too. Steps within a test share
 * one tracker, so their order matters. A last test covers itemWithLyricLine, which puts such a
 * line into a media item.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_content_settings.h"
#include "core/settings/gesture_settings.h"
#include "core/settings/lyrics_settings.h"
#include "core/settings/theme_settings.h"
#include "core/settings_changed_event.h"
#include "lyrics/lyric_line_push.h"
#include "lyrics/lyric_line_tracker.h"
#include "playback/playback_controller.h"

namespace lirafon {
namespace {

using std::chrono::milliseconds;

// Fills both the raw lyric and its split form, with the translation as a separate text that has
// time tags of its own. Without a translation that second text is empty.
AudioInfo songWithLyric(const QString& id, const QString& lrc, const QString& translation = {}) {
  AudioInfo song;
  song.id = id;
  song.title = "Title " + id;
  song.artist = "Artist " + id;
  song.album = "Album " + id;
  song.lyrics = lrc;
  song.splitLyrics = std::make_shared<const SplitLyrics>(SplitLyrics{lrc, translation});
  return song;
}

// A controller whose queue holds the songs, the first current, and the lines it publishes.
class LyricLineTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override { appSettings() = AppSettings(); }
  void TearDown() override { appSettings() = AppSettings(); }

  void play(QList<AudioInfo> songs, int current = 0) {
    controller->setQueue(PlayQueue(std::move(songs), current, {}, "queue", PlayMode::all));
  }

  // Reports the position and gives what was published for it (none when nothing).
  QList<std::optional<LyricLine>> at(qint64 ms) {
    published.clear();
    // The position is held in microseconds: 500 ms is handed over as 500000.
    tracker.trackLyricLine(PlaybackPosition{std::chrono::duration_cast<std::chrono::microseconds>(milliseconds(ms))});
    return published;
  }

  // The tracker keeps to this controller by reference, so the controller has to be declared first:
  // members are built in this order and destroyed in reverse.
  std::shared_ptr<PlaybackController> controller = std::make_shared<PlaybackController>();
  LyricLineTracker tracker{*controller};
  QObject listener;
  QList<std::optional<LyricLine>> published;
  // The initializer exists for its side effect: it subscribes while the fixture is being built. It
  // has to stay below listener and published, which it uses.
  bool subscribed = [this] {
    controller->playerEvents().on<LyricLineEvent>(&listener, [this](const LyricLineEvent& event) {
      published << event.lyricLine;
    });
    return true;
  }();
};

// Index 2, at 9 s, is a blank line. It keeps its place in the count, so "Four" has index 3 and
// "Five" index 4.
const QString kLyric = "[00:01.000]One\n[00:05.000]Two\n[00:09.000] \n[00:12.000]Four\n[00:15.000]Five";

TEST_F(LyricLineTrackerTest, FollowsThePositionAndPublishesOnlyWhenTheLineChanges) {
  appSettings().themeSettings().ignoreEmptyLine = false;
  play({songWithLyric("s1", kLyric)});
  struct Step {
    qint64 ms;
    int published;
    int index;
    QString line;
    QString previous;
    QString next;
  };
  // Each step starts from the line the one before left. At 5000 the next line skips the blank and
  // is "Four". At 15000 the previous line is "Four" although no position ever fell on it, since it
  // comes from the lyric and not from what was shown. Back at 2000 the first line has none before
  // it, so "Four" remains.
  const QList<Step> steps{
      {500, 1, 0, "One", "", "Two"},      // before the first line: the first
      {1000, 0, 0, "One", "", "Two"},     // the same line: nothing
      {4999, 0, 0, "One", "", "Two"},
      {5000, 1, 1, "Two", "One", "Four"},
      {9100, 1, 2, "Two", "Two", "Four"},  // a blank line keeps the sung one on show
      {15000, 1, 4, "Five", "Four", "(End)"},
      {2000, 1, 0, "One", "Four", "Two"},  // a seek back; the first line has no earlier one to show
  };
  for (const Step& step : steps) {
    const QList<std::optional<LyricLine>> events = at(step.ms);
    ASSERT_EQ(events.size(), step.published) << step.ms << " ms";
    const LyricLine& line = *tracker.record();
    EXPECT_EQ(line.index, step.index) << step.ms << " ms";
    EXPECT_EQ(line.songId, "s1");
    EXPECT_EQ(line.line, step.line) << step.ms << " ms";
    EXPECT_EQ(line.previousLine, step.previous) << step.ms << " ms";
    EXPECT_EQ(line.nextLine, step.next) << step.ms << " ms";
  }
}

TEST_F(LyricLineTrackerTest, TheOffsetMovesEveryLineEarlier) {
  AudioInfo song = songWithLyric("s1", kLyric);
  // The offset is added to the position before the line is looked up: 4400 + 500 = 4900 is still
  // short of the 5000 tag of "Two", while 4500 + 500 = 5000 reaches it.
  song.lyricOffset = 500;
  play({song});

  at(4400);
  EXPECT_EQ(tracker.record()->index, 0);
  at(4500);
  EXPECT_EQ(tracker.record()->index, 1) << "500 ms before its tag";
}

TEST_F(LyricLineTrackerTest, ALyricReplacedOnTheSameLineIsPublishedAtTheNextPosition) {
  AudioInfo song = songWithLyric("s1", kLyric);
  song.lyricOffset = 1000;
  play({song});
  at(4200);
  ASSERT_EQ(tracker.record()->line, "Two") << "4.2 s plus the offset";

  // In the new text "Two" is at 4 s, so 4300 gives index 1, the same as before the replacement.
  // Comparing the index alone would publish nothing; the changed text has to count as well. The
  // two lines tagged 4 s form one entry, the second being the translation, so "Three" comes next.
  controller->replaceLyricsOf("s1", "[00:00.000]One\n[00:04.000]Two\n[00:04.000]二\n[00:08.000]Three", 0);
  const QList<std::optional<LyricLine>> events = at(4300);
  ASSERT_EQ(events.size(), 1) << "the views need not wait for the next line to see the new text";
  EXPECT_EQ(events[0]->index, 1);
  EXPECT_EQ(events[0]->line, "Two") << "the offset the text now carries is not applied again";
  EXPECT_EQ(events[0]->translation, "二");
  EXPECT_EQ(events[0]->nextLine, "Three");
  EXPECT_TRUE(at(4400).isEmpty()) << "then only a new line is published";
}

TEST_F(LyricLineTrackerTest, ShortLyricsAreClearedOnceWhenTheyAreToBeIgnored) {
  appSettings().lyricsSettings().ignoreShortLyrics = true;
  // Two songs on either side of the limit: four lines count as short and are cleared, five are
  // shown.
  play({songWithLyric("four", "[00:01.000]a\n[00:02.000]b\n[00:03.000]c\n[00:04.000]d"),
        songWithLyric("five", "[00:01.000]a\n[00:02.000]b\n[00:03.000]c\n[00:04.000]d\n[00:05.000]e")});

  const QList<std::optional<LyricLine>> first = at(2500);
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(first[0]->index, -1) << "a cleared line";
  EXPECT_TRUE(at(3500).isEmpty()) << "cleared once, not at every position";

  // The index is changed directly in the queue, so the tracker has to look up the current song
  // again at the next position. For the second song 2500 ms falls on "b", tagged 2 s.
  controller->editableQueue()->currentIndex = 1;
  ASSERT_EQ(at(2500).size(), 1);
  EXPECT_EQ(tracker.record()->line, "b");
}

TEST_F(LyricLineTrackerTest, ANewSongStartsOverAndTheStartOfASongClearsTheLine) {
  play({songWithLyric("s1", kLyric), songWithLyric("s2", "[00:03.000]Other")});
  at(5000);
  controller->editableQueue()->currentIndex = 1;

  // Position 0 clears the line even though the song has lyrics, and record() is then empty. At 100
  // ms, still before the 3 s tag, the first line of the new song is shown.
  const QList<std::optional<LyricLine>> cleared = at(0);
  ASSERT_EQ(cleared.size(), 1);
  EXPECT_EQ(cleared[0]->index, -1);
  EXPECT_FALSE(tracker.record());
  at(100);
  EXPECT_EQ(tracker.record()->songId, "s2");
  EXPECT_EQ(tracker.record()->line, "Other");
  EXPECT_EQ(tracker.record()->previousLine, "") << "nothing of the last song";
}

TEST_F(LyricLineTrackerTest, TheLastLineAnnouncesTheNextSongAsTheEndingTipSays) {
  // The placeholders are filled from the song after the current one in the queue, and the result
  // is put in parentheses. The lyric has a single line, which is therefore also the last one.
  appSettings().customContentSettings().lyricEndingTips = "Next: {nTitle} - {nArtist}";
  play({songWithLyric("s1", "[00:01.000]Only"), songWithLyric("s2", "")});

  at(2000);
  EXPECT_EQ(tracker.record()->nextLine, "(Next: Title s2 - Artist s2)");
  // Without a next song both placeholders become "无".
  EXPECT_EQ(lyricEndingText(QString("Next: {nTitle} - {nArtist}"), std::nullopt), "(Next: 无 - 无)");
  EXPECT_EQ(lyricEndingText(QString(""), std::nullopt), "()") << "an empty tip stays empty";
}

TEST_F(LyricLineTrackerTest, WithTheTranslationPreferredTheNextLineIsTheTranslation) {
  // The second line on show then carries the current line's translation in place of the next line.
  // "World" has no translation, so at 4500 the usual next text returns, and for the last line that
  // is the ending tip.
  appSettings().gestureSettings().preferTranslationLyricBar = true;
  play({songWithLyric("s1", "[00:01.000]Hello\n[00:04.000]World", "[00:01.000]Hallo")});

  at(1500);
  EXPECT_EQ(tracker.record()->translation, "Hallo");
  EXPECT_EQ(tracker.record()->nextLine, "Hallo");
  at(4500);
  EXPECT_EQ(tracker.record()->nextLine, "(End)") << "no translation: the next text";
}

// The lyric line's double tap changes the choice while a line is on show: the line shows its
// new second line at once, not only from the next line on; a change of anything else
// publishes nothing.
TEST_F(LyricLineTrackerTest, AChangedSecondLineChoiceReachesTheLineOnShowAtOnce) {
  play({songWithLyric("s1", "[00:01.000]Hello\n[00:04.000]World", "[00:01.000]Hallo")});
  at(1500);
  ASSERT_EQ(tracker.record()->nextLine, "World");
  // Clears the list first, so just the events caused by this settings change are returned.
  // Processing the event loop lets a queued delivery run before the list is read.
  const auto settingsChanged = [this] {
    published.clear();
    appEventBus().fire(SettingsChangedEvent{});
    QCoreApplication::processEvents();
    return published;
  };
  struct Step {
    bool preferTranslation;
    QStringList published;
  };
  // The middle step fires the event without a changed choice and must publish nothing. The last
  // one switches back and brings "World" into the second line again.
  const QList<Step> steps{{true, {"Hallo"}}, {true, {}}, {false, {"World"}}};
  for (const Step& step : steps) {
    appSettings().gestureSettings().preferTranslationLyricBar = step.preferTranslation;
    QStringList nextLines;
    for (const std::optional<LyricLine>& line : settingsChanged()) {
      // An event that clears the line shows up as "none", so it cannot pass for no event at all.
      nextLines << (line ? line->nextLine : "none");
    }
    EXPECT_EQ(nextLines, step.published) << step.preferTranslation;
    EXPECT_EQ(tracker.record()->index, 0);
  }
  EXPECT_TRUE(at(1600).isEmpty()) << "the same line at the next position";
}

// No queue is set, so there is no current song: the first position publishes the cleared line, and
// the second has nothing left to clear.
TEST_F(LyricLineTrackerTest, WithoutASongTheLineGoesOnce) {
  EXPECT_EQ(at(1000).size(), 1);
  EXPECT_TRUE(at(1200).isEmpty());
}

TEST(LyricLinePushTest, TheMediaItemTakesTheLineAsTheSettingsAsk) {
  AudioInfo song;
  song.title = "Sinnerman";
  song.artist = "Nina Simone";
  MediaItem item;
  item.id = "s1";
  item.title = song.title;
  item.artist = song.artist;
  LyricLine line;
  line.index = 3;
  line.line = "Oh sinnerman";
  struct Case {
    bool lock;
    bool statusBar;
    std::optional<LyricLine> line;
    QString title;
    QString artist;
    std::optional<QString> extra;
  };
  // The lock flag puts the line in the title and moves "title - artist" to the artist. The status
  // bar flag leaves both alone and fills the extra text. Without a line the title and artist stay
  // as they are even with lock on, and the extra text falls back to "Sinnerman - Nina Simone".
  const QList<Case> cases{
      {false, false, line, "Sinnerman", "Nina Simone", std::nullopt},
      {true, false, line, "Oh sinnerman", "Sinnerman - Nina Simone", std::nullopt},
      {true, true, std::nullopt, "Sinnerman", "Nina Simone", "Sinnerman - Nina Simone"},
      {false, true, line, "Sinnerman", "Nina Simone", "Oh sinnerman"},
  };
  for (const Case& c : cases) {
    const MediaItem shown = itemWithLyricLine(item, song, c.line, c.lock, c.statusBar);
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown.artist, c.artist);
    EXPECT_EQ(shown.currentLyrics, c.extra);
    EXPECT_EQ(shown.id, "s1");
  }
}

}  // namespace
}  // namespace lirafon
