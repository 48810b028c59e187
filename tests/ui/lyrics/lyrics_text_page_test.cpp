#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <stdexcept>

#include "lyrics/text/lyric_test_support.h"
#include "support/log_capture.h"
#include "support/task_outcome.h"
#include "ui/common/page_scaffold.h"
#include "ui/common/ui_test_support.h"
#include "ui/now_playing/lyrics/lyrics_text_page.h"

namespace lirafon::testing {
namespace {

// Translates every line "x" to "译x" and counts what it was asked.
class CountingTranslator : public LyricTranslator {
 public:
  QCoro::Task<TranslatedText> translate(QString text, TargetLanguage) override {
    asked << text;
    co_return TranslatedText{QStringLiteral("译") + text};
  }
  QStringList asked;
};

class LyricsTextPageTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English)); }

  LyricsTextServices services() {
    return {
        .findSong = [this](QString id) -> QCoro::Task<std::optional<SongEntity>> {
          finds << id;
          if (!song) {
            co_return std::nullopt;
          }
          co_return *song;
        },
        .saveText = [this](QString id, QString text, bool clearOffset) -> QCoro::Task<void> {
          saves << id + "|" + text + "|" + (clearOffset ? "clear" : "keep");
          co_return;
        },
        .translator = [this]() -> std::shared_ptr<LyricTranslator> { return translator; },
    };
  }

  std::unique_ptr<LyricsTextPageModel> loaded(std::optional<QString> id = QString("s1")) {
    auto model = std::make_unique<LyricsTextPageModel>(std::move(id), services());
    EXPECT_FALSE(outcomeOf(model->loadSong()).failed());
    return model;
  }

  // Runs the menu item that reads `label` now.
  static void choose(LyricsTextPageModel& model, const QString& label) {
    for (const LyricsTextMenuItem& item : model.menuItems()) {
      if (item.label == label) {
        item.action();
        settle();
        return;
      }
    }
    ADD_FAILURE() << "no menu item " << label.toStdString();
  }

  static SongEntity songOf(std::optional<QString> lyric, std::optional<QString> saved, qint64 offset) {
    SongEntity entity;
    entity.id = "s1";
    entity.lyric = std::move(lyric);
    LocalSong state;
    state.id = "s1";
    state.savedLyrics = std::move(saved);
    state.lyricOffset = offset;
    entity.localSong = state;
    return entity;
  }

  IgnoreEmptyLineScope keepEmptyLines_{false};
  LogCapture log;
  std::optional<SongEntity> song = songOf("[00:02.000]own", "[00:02.000]saved\n[00:03.000]again", 1000);
  std::shared_ptr<CountingTranslator> translator = std::make_shared<CountingTranslator>();
  QStringList finds;
  QStringList saves;
};

TEST_F(LyricsTextPageTest, WithoutAnIdNothingIsAskedAndNothingShows) {
  auto model = loaded(std::nullopt);
  EXPECT_TRUE(finds.isEmpty());
  EXPECT_EQ(model->currentText(), "");
  ASSERT_FALSE(outcomeOf(model->saveChanges()).failed());
  EXPECT_TRUE(saves.isEmpty());
}

TEST_F(LyricsTextPageTest, ShowsTheSavedLyricsWithTheOffsetAppliedAtFirst) {
  auto model = loaded();
  EXPECT_EQ(finds, QStringList{"s1"});
  EXPECT_EQ(model->currentText(), "[00:01.000]saved\n[00:02.000]again");
  choose(*model, "Cancel Apply Lyrics Offset");
  EXPECT_EQ(model->currentText(), "[00:02.000]saved\n[00:03.000]again");
  choose(*model, "Apply Lyrics Offset");
  EXPECT_TRUE(model->view().offsetApplied);
}

TEST_F(LyricsTextPageTest, SavingStoresExactlyWhatIsShownAndClearsTheOffsetOnlyWhenApplied) {
  auto model = loaded();
  choose(*model, "Save Changes");
  choose(*model, "Cancel Apply Lyrics Offset");
  choose(*model, "Save Changes");
  EXPECT_EQ(saves, (QStringList{"s1|[00:01.000]saved\n[00:02.000]again|clear", "s1|[00:02.000]saved\n[00:03.000]again|keep"}));
  EXPECT_TRUE(log.text().contains("提示：Save Success"));
}

TEST_F(LyricsTextPageTest, TranslatesOnceAndShowsTheKeptTranslationAgainWithoutRequests) {
  auto model = loaded();
  choose(*model, "Translate Lyrics");
  EXPECT_EQ(translator->asked, (QStringList{"saved", "again"}));
  EXPECT_EQ(model->currentText(), "[00:01.000]saved\n[00:01.000]译saved\n[00:02.000]again\n[00:02.000]译again");
  choose(*model, "Cancel Translate Lyrics");
  EXPECT_EQ(model->currentText(), "[00:01.000]saved\n[00:02.000]again");
  choose(*model, "Translate Lyrics");
  EXPECT_EQ(translator->asked.size(), 2) << "the kept translation shows at once";
  choose(*model, "Save Changes");
  EXPECT_EQ(saves.last(), "s1|" + model->currentText() + "|clear") << "a translated text is saved as shown";
}

TEST_F(LyricsTextPageTest, WithoutATranslatorTheUserIsToldToConfigureOne) {
  translator.reset();
  auto model = loaded();
  choose(*model, "Translate Lyrics");
  EXPECT_FALSE(model->view().translated);
  EXPECT_TRUE(log.text().contains("提示：Please configure the translation service to use"));
}

TEST_F(LyricsTextPageTest, TheSongsOwnLyricShowsWhenThereAreNoSavedLyricsAndNoSongShowsNothing) {
  song = songOf("[00:02.000]own", std::nullopt, 0);
  EXPECT_EQ(loaded()->currentText(), "[00:02.000]own");
  song.reset();
  EXPECT_EQ(loaded()->currentText(), "");
}

TEST_F(LyricsTextPageTest, ThePageCopiesTheShownTextAndItsMenuReadsTheToggles) {
  auto page = std::make_unique<LyricsTextPage>(new LyricsTextPageModel(QString("s1"), services()));
  ASSERT_TRUE(processUntil([&] { return page->model().song().has_value(); }));
  EXPECT_EQ(page->textView()->toPlainText(), "[00:01.000]saved\n[00:02.000]again");
  ASSERT_TRUE(page->toolbar());
  EXPECT_TRUE(page->toolbar()->itemLabels().contains("Copy"));
  std::unique_ptr<QMenu> menu(page->buildMoreMenu());
  QStringList labels;
  for (QAction* action : menu->actions()) {
    labels << action->text();
  }
  EXPECT_EQ(labels, (QStringList{"Cancel Apply Lyrics Offset", "Separate Translation", "Translate Lyrics", "Save Changes"}));
  menu->actions()[0]->trigger();
  EXPECT_EQ(page->textView()->toPlainText(), "[00:02.000]saved\n[00:03.000]again");
}

}  // namespace
}  // namespace lirafon::testing
