/*
 * Checks what happens once a lyric is chosen for a song: which services applyLyricChoice calls, in
 * which order, and with what data. Most tests hand it services that append a word to a shared list
 * of steps, so one list comparison proves both the calls and their order. The last test takes the
 * process's own save service instead and runs it on a database in a temporary directory. Settings,
 * default locale and database are process-wide, so the tests put them back when they are done.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "library/library_database.h"
#include "library/song_store.h"
#include "lyrics/lyric_choice.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::outcomeOf;

// The title, artist, album and path set here come back in the confirmation that the first test
// checks.
AudioInfo songEntry() {
  AudioInfo song;
  song.id = "s1";
  song.title = "Song";
  song.artist = "Singer";
  song.album = "Album";
  song.path = "/music/s1.mp3";
  return song;
}

// Records what applying reached, in order.
class LyricChoiceTest : public ::testing::Test {
 protected:
  // Reset before as well as after, so a confirm address left by another test cannot add a
  // "confirm" step here.
  void SetUp() override { appSettings() = AppSettings(); }
  void TearDown() override {
    appSettings() = AppSettings();
    QLocale::setDefault(QLocale(QLocale::English));
  }

  // The lambdas hold a pointer to the fixture and read known when they are called, so a test may
  // change it until it calls apply(). They must not outlive the fixture; apply() waits for the
  // task to end.
  LyricChoiceServices services() {
    return {
        .findSong = [this](QString id) -> QCoro::Task<std::optional<SongEntity>> {
          steps << "find " + id;
          if (!known) {
            co_return std::nullopt;
          }
          SongEntity song;
          song.id = id;
          co_return song;
        },
        .saveLyrics = [this](SongEntity, QString lyrics) -> QCoro::Task<void> {
          steps << "save " + lyrics;
          co_return;
        },
        .applyToQueue = [this](const QString& id, const QString& lyrics) { steps << "queue " + id + " " + lyrics; },
        .confirm = [this](LyricConfirmation confirmation) -> QCoro::Task<ConfirmOutcome> {
          steps << "confirm";
          confirmed = confirmation;
          co_return ConfirmOutcome::failed;
        },
        .showBusy = [this](bool busy) { steps << (busy ? "busy" : "idle"); },
    };
  }

  LyricChoiceOutcome apply(std::optional<QString> lyrics, std::optional<QString> id = std::nullopt) {
    // No lyrics means that lyrics are switched off for the song, while an id names the candidate
    // that was picked.
    const auto outcome = outcomeOf(applyLyricChoice(songEntry(), std::move(lyrics), std::move(id), services()));
    EXPECT_FALSE(outcome.failed());
    return outcome.value.value_or(LyricChoiceOutcome{});
  }

  QStringList steps;
  bool known = true;
  std::optional<LyricConfirmation> confirmed;
};

TEST_F(LyricChoiceTest, StoresThenUpdatesTheQueueThenConfirmsWithTheCandidate) {
  appSettings().customApiSettings().lyricConfirmUrl = "https://lyrics.example.com/confirm";
  appSettings().customApiSettings().authentication = "Bearer x";

  const LyricChoiceOutcome outcome = apply("[00:01.000]new", "cand-3");

  // Busy covers just the lookup and the save. Idle comes before the queue update and the
  // confirmation, so a slow confirmation does not keep the busy display up.
  EXPECT_EQ(steps, (QStringList{"busy", "find s1", "save [00:01.000]new", "idle", "queue s1 [00:01.000]new", "confirm"}));
  EXPECT_TRUE(outcome.stored);
  EXPECT_EQ(outcome.confirmation, ConfirmOutcome::failed) << "a failed confirmation keeps what was stored";
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(confirmed->lyricsId, "cand-3");
  EXPECT_EQ(confirmed->authentication, "Bearer x");
  EXPECT_EQ(confirmed->confirmUrl, "https://lyrics.example.com/confirm");
  EXPECT_EQ(confirmed->title, "Song");
  EXPECT_EQ(confirmed->artist, "Singer");
  EXPECT_EQ(confirmed->album, "Album");
  EXPECT_EQ(confirmed->path, "/music/s1.mp3");
}

TEST_F(LyricChoiceTest, DisablingStoresTheNoLyricsTextOfTheLanguage) {
  // Without lyrics a placeholder text is saved, picked from the default locale at the time of the
  // call. The same song therefore gets "No lyrics" first and "暂无歌词" once the locale is Chinese.
  apply(std::nullopt);
  QLocale::setDefault(QLocale(QLocale::Chinese));
  apply(std::nullopt);

  EXPECT_TRUE(steps.contains("save No lyrics"));
  EXPECT_TRUE(steps.contains("save 暂无歌词"));
  EXPECT_FALSE(steps.contains("confirm")) << "nothing is confirmed without a confirm address";
}

TEST_F(LyricChoiceTest, ASongTheLibraryDoesNotKnowStillGetsTheLyricsInTheQueue) {
  // The lookup finds nothing, so there is no save step and stored stays false, yet the queue entry
  // is still updated.
  known = false;
  const LyricChoiceOutcome outcome = apply("[00:01.000]x");
  EXPECT_FALSE(outcome.stored);
  EXPECT_EQ(steps, (QStringList{"busy", "find s1", "idle", "queue s1 [00:01.000]x"}));
}

TEST(SavedLyricsStoreTest, TheProcessStoreAttachesOrMakesTheLocalState) {
  QTemporaryDir dir;
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir.filePath("lirafon.db"), MusicServerType::subsonic)));
  LocalSong existing;
  existing.id = "kept";
  // An offset that the save does not mention. Finding 700 again afterwards shows that the existing
  // row was updated and not replaced by a new one.
  existing.lyricOffset = 700;
  QCoro::waitFor(saveLocalSongState(existing));
  const auto save = LyricChoiceServices::ofProcess().saveLyrics;

  // "kept" already has local state and "fresh" has none, so the same call has to update a row in
  // one round and make one in the other.
  for (const char* id : {"kept", "fresh"}) {
    SongEntity song;
    song.id = id;
    ASSERT_FALSE(outcomeOf(save(song, "[00:02.000]chosen")).failed());
  }

  const auto kept = QCoro::waitFor(findLocalSongState("kept"));
  const auto fresh = QCoro::waitFor(findLocalSongState("fresh"));
  ASSERT_TRUE(kept && fresh);
  EXPECT_EQ(kept->savedLyrics, "[00:02.000]chosen");
  EXPECT_EQ(kept->lyricOffset, 700);
  EXPECT_EQ(fresh->savedLyrics, "[00:02.000]chosen");
  // The process lets go of the database before dir goes out of scope and deletes the directory
  // with its file.
  setAppDatabase(nullptr);
}

}  // namespace
}  // namespace lirafon
