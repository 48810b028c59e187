/*
 * Checks translateLyrics, which walks through a lyric, asks a LyricTranslator for the lines that
 * still lack a translation and writes each result under its line with the same time tag. Scripted
 * translators stand in for the service, except in the last test, which runs the Baidu translator
 * against a fake server. The cache belongs to the fixture, so a second walk in the same test sees
 * what the first one learned. Failed lines must leave the text whole, be reported once per walk
 * and be asked again next time.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "lyric_text/lyric_test_support.h"
#include "support/log_capture.h"
#include "lyrics/baidu_lyric_translator.h"
#include "lyrics/translate_lyrics.h"
#include "servers/http_client.h"
#include "servers/request_error.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

// Answers from a table; a line missing from it fails.
class ScriptedTranslator : public LyricTranslator {
 public:
  explicit ScriptedTranslator(QHash<QString, QString> answers) : answers_(std::move(answers)) {}

  QCoro::Task<TranslatedText> translate(QString text, TargetLanguage target) override {
    // Noted before the lookup, so a request that fails is counted as asked too.
    asked.append(text);
    targets.append(target);
    if (!answers_.contains(text)) {
      // The body is a coroutine, so the exception is kept in the task and reaches the caller when
      // it awaits the result, as a failed request would.
      throw std::runtime_error("no answer for " + text.toStdString());
    }
    co_return TranslatedText{answers_.value(text)};
  }

  QStringList asked;
  QList<TargetLanguage> targets;

 private:
  QHash<QString, QString> answers_;
};

class TranslateLyricsTest : public ::testing::Test {
 protected:
  QString translate(const QString& text, std::shared_ptr<LyricTranslator> translator,
                    TargetLanguage target = TargetLanguage::zhCn) {
    // The three callbacks record, in order, the progress shown, the moment it is hidden, and the
    // number of failed lines with a reason.
    TranslationProgress progress{
        [this](const QString& text, double share) { shown.append({text, share}); }, [this] { ++hidden; },
        [this](qsizetype lines, const QString& reason) { failures.append(QString::number(lines) + " " + reason); }};
    const auto outcome = outcomeOf(translateLyrics(text, target, std::move(translator), cache, progress));
    EXPECT_FALSE(outcome.failed());
    return outcome.value.value_or(QStringLiteral("<failed>"));
  }

  testing::IgnoreEmptyLineScope keepEmptyLines_{false};
  testing::LogCapture logs_;
  std::shared_ptr<TranslationCache> cache = std::make_shared<TranslationCache>();
  QList<std::pair<QString, double>> shown;
  int hidden = 0;
  QStringList failures;
};

TEST_F(TranslateLyricsTest, PutsEachTranslationUnderItsLineAndAsksEachLineOnce) {
  auto translator = std::make_shared<ScriptedTranslator>(
      QHash<QString, QString>{{"Hello", "你好"}, {"Chorus", "副歌"}, {"OK", "OK"}});
  // The lines are out of order on purpose, and the result is sorted by time. At 2 s there is
  // already a pair and at 4 s there are three lines, so neither is sent for translation. "Chorus"
  // occurs twice, and the second one is answered from the cache.
  const QString text =
      "[ti:T]\n[00:03.00]Chorus\n[00:01.00]Hello\n[00:02.00]a\n[00:02.00]甲\n[00:04.00]x\n[00:04.00]y\n"
      "[00:04.00]z\n[00:05.00]Chorus\n[00:06.00]OK";

  const QString translated = translate(text, translator, TargetLanguage::enUs);

  EXPECT_EQ(translated,
            "[ti:T]\n[00:01.000]Hello\n[00:01.000]你好\n[00:02.000]a\n[00:02.000]甲\n[00:03.000]Chorus\n"
            "[00:03.000]副歌\n[00:04.000]x\n[00:04.000]y\n[00:04.000]z\n[00:05.000]Chorus\n"
            "[00:05.000]副歌\n[00:06.000]OK");
  // The requests follow the order of the text, not of the time tags: "Chorus" at 3 s is asked
  // before "Hello" at 1 s.
  EXPECT_EQ(translator->asked, (QStringList{"Chorus", "Hello", "OK"}));
  EXPECT_EQ(translator->targets, QList<TargetLanguage>(3, TargetLanguage::enUs));
  EXPECT_EQ(*cache, (TranslationCache{{"Chorus", "副歌"}, {"Hello", "你好"}})) << "an unchanged line is not kept";
  // The total counts distinct times, six here, not the nine timed lines. Progress is shown just
  // for lines that are asked, at their place in the walk: "Chorus" 1, "Hello" 2, then "OK" 6. The
  // places between are the two groups left alone and the cached "Chorus".
  EXPECT_EQ(shown, (QList<std::pair<QString, double>>{{"1/6", 1.0 / 6}, {"2/6", 2.0 / 6}, {"6/6", 1.0}}));
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(failures.isEmpty()) << "a line that comes back unchanged is no failure";
}

TEST_F(TranslateLyricsTest, AFailingLineIsLoggedAndTheWalkGoesOn) {
  auto translator = std::make_shared<ScriptedTranslator>(QHash<QString, QString>{{"b", "乙"}});

  EXPECT_EQ(translate("[00:01.00]a\n[00:02.00]b", translator), "[00:01.000]a\n[00:02.000]b\n[00:02.000]乙");
  EXPECT_TRUE(logs_.text().contains("歌词API异常：no answer for a"));
  EXPECT_EQ(*cache, (TranslationCache{{"b", "乙"}}));
  // The same text again: "b" is now in the cache, so "a" is the only request of this walk.
  EXPECT_EQ(translate("[00:01.00]a\n[00:02.00]b", translator), "[00:01.000]a\n[00:02.000]b\n[00:02.000]乙");
  EXPECT_EQ(translator->asked, (QStringList{"a", "b", "a"})) << "the failed line is asked again next time";
  EXPECT_EQ(shown.last(), (std::pair<QString, double>{"1/2", 0.5})) << "a cached line shows no progress";
  EXPECT_EQ(hidden, 2);
  EXPECT_EQ(failures, (QStringList{"1 no answer for a", "1 no answer for a"})) << "told once per walk";
}

// Fails every line as a translation service out of reach does.
class UnreachableTranslator : public LyricTranslator {
 public:
  QCoro::Task<TranslatedText> translate(QString, TargetLanguage) override {
    throw RequestError(RequestErrorKind::connectionError, MaskedRequest{}, "Host translate.example.com not found");
    // Never reached, but a co_return in the body is what makes this function a coroutine. Without
    // it the throw would leave the call itself instead of being kept in the task.
    co_return TranslatedText{};
  }
};

TEST_F(TranslateLyricsTest, AServiceOutOfReachIsToldOnceWithTheReasonAndTheTextStaysWhole) {
  const QString text = "[00:01.00]a\n[00:02.00]b\n[00:03.00]c";
  EXPECT_EQ(translate(text, std::make_shared<UnreachableTranslator>()), "[00:01.000]a\n[00:02.000]b\n[00:03.000]c");
  // Three failed lines lead to one report with their count. The reason told there is the bare
  // message, while the log below keeps the error's type and kind.
  EXPECT_EQ(failures, QStringList{"3 Host translate.example.com not found"}) << "the reason without the error's kind";
  EXPECT_TRUE(logs_.text().contains("歌词API异常：RequestError [connectionError]: Host translate.example.com not found"));
  EXPECT_EQ(hidden, 1);
}

TEST_F(TranslateLyricsTest, ATextWithoutTimedLinesComesBackWithoutARequestOrProgress) {
  auto translator = std::make_shared<ScriptedTranslator>(QHash<QString, QString>{});

  // Tags such as the title have no time, so there is nothing to translate. The text comes back
  // exactly as it was, and as no progress was shown, none is hidden either.
  for (const QString& text : {QString("[ti:T]\n[ar:A]"), QString("no tags at all")}) {
    EXPECT_EQ(translate(text, translator), text);
  }
  EXPECT_TRUE(translator->asked.isEmpty());
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(hidden, 0);
}

TEST_F(TranslateLyricsTest, WithoutAProgressCallbackTheProgressIsLogged) {
  auto translator = std::make_shared<ScriptedTranslator>(QHash<QString, QString>{{"a", "甲"}});

  const auto outcome =
      outcomeOf(translateLyrics("[00:01.00]a", TargetLanguage::zhCn, translator, cache, {}));

  EXPECT_EQ(outcome.value, "[00:01.000]a\n[00:01.000]甲");
  EXPECT_TRUE(logs_.text().contains("歌词翻译进度：1/1"));
}

TEST_F(TranslateLyricsTest, ABaiduFailureLeavesTheLineUntranslatedAndItIsAskedAgain) {
  FakeHttpServer server;
  server.on("GET", "/api/trans/vip/translate", [](const testing::ReceivedRequest& request) {
    // The failure is in the body of an otherwise successful answer, so it cannot be noticed by the
    // HTTP status.
    if (request.queryValue("q") == "broken") {
      return FakeAnswer::json(R"({"error_code":"52001","error_msg":"TIMEOUT"})");
    }
    // arg() replaces both places of %1, so the query "one" is answered with "译one".
    return FakeAnswer::json(QStringLiteral(R"({"from":"en","to":"zh","trans_result":[{"src":"%1","dst":"译%1"}]})")
                                .arg(request.queryValue("q").value_or(""))
                                .toUtf8());
  });
  HttpClient client;
  auto translator = std::make_shared<BaiduLyricTranslator>(client, "id", "key",
                                                           server.url("api/trans/vip/translate"));
  // "one" occurs twice to show that the cache also works within a walk, and "broken" sits between
  // lines that succeed to show that the walk goes on.
  const QString text = "[00:01.00]one\n[00:02.00]broken\n[00:03.00]one\n[00:04.00]two";

  const QString first = translate(text, translator);
  const QString second = translate(text, translator);

  const QString expected =
      "[00:01.000]one\n[00:01.000]译one\n[00:02.000]broken\n[00:03.000]one\n[00:03.000]译one\n"
      "[00:04.000]two\n[00:04.000]译two";
  EXPECT_EQ(first, expected) << "the failed line gets no empty translation line";
  EXPECT_EQ(second, expected);
  EXPECT_EQ(failures, QStringList(2, "1 the translation service gave no translation"));
  EXPECT_FALSE(cache->contains("broken"));
  QStringList asked;
  // The server's list covers both walks: the first asks "one", "broken" and "two", the second just
  // "broken".
  for (const auto& request : server.requests()) {
    asked.append(request.queryValue("q").value_or(""));
  }
  EXPECT_EQ(asked, (QStringList{"one", "broken", "two", "broken"})) << "only the failed line is asked again";
}

}  // namespace
}  // namespace lirafon
