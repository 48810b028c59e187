/*
 * Checks both directions of GoogleLyricTranslator's traffic: the query it builds, and how it reads
 * the nested array that comes back. A fake server takes the place of the web endpoint and records
 * what was asked. The fixture's translate() builds a new translator for each call, so nothing kept
 * in a translator can carry over from one call to the next.
 */
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "lyric_text/lyric_test_support.h"
#include "lyrics/google_lyric_translator.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

constexpr auto kPath = "/translate_a/single";

class GoogleLyricTranslatorTest : public ::testing::Test {
 protected:
  testing::TaskOutcome<TranslatedText> translate(const QString& text, TargetLanguage target) {
    // The shared pointer stays in this scope until outcomeOf returns, so the translator outlives
    // the task that runs on it.
    auto translator = std::make_shared<GoogleLyricTranslator>(client_, QUrl(server_.baseUrl()));
    return outcomeOf(translator->translate(text, target));
  }

  FakeHttpServer server_;
  HttpClient client_;
};

TEST_F(GoogleLyricTranslatorTest, AsksTheWebEndpointAsTheWebPageAndJoinsTheSentences) {
  // The first element is the list of sentences, with the translated text first in each. The third
  // entry has null there and carries just a romanization, so it must add nothing: "你好。" and "世界"
  // join to "你好。世界".
  server_.on("GET", kPath, FakeAnswer::json(R"([[["你好。","Hello.",null,null,10],["世界","world",null,null,3],
      [null,null,"Nǐ hǎo. Shìjiè"]],null,"en",null,null,null,1,[],[["en"],null,[1],["en"]]])"));

  const auto chinese = translate("Hello. world", TargetLanguage::zhCn);
  // The fake gives this call the same answer; what matters is its query, which is compared with
  // the first one below.
  const auto english = translate("你好", TargetLanguage::enUs);

  ASSERT_FALSE(chinese.failed());
  EXPECT_EQ(chinese.value->text, "你好。世界");
  ASSERT_EQ(server_.requests().size(), 2);
  const testing::ReceivedRequest& sent = server_.requests().first();
  EXPECT_EQ(sent.queryValue("client"), "t");
  EXPECT_EQ(sent.queryValue("sl"), "auto");
  EXPECT_EQ(sent.queryValue("tl"), "zh-cn");
  EXPECT_EQ(sent.queryValue("dt"), "t");
  EXPECT_EQ(sent.queryValue("q"), "Hello. world");
  // A missing parameter becomes an empty text here, which the pattern does not match, so it fails
  // the test as well.
  EXPECT_TRUE(QRegularExpression("^\\d{1,6}\\.\\d+$").match(sent.queryValue("tk").value_or("")).hasMatch());
  EXPECT_EQ(server_.requests().last().queryValue("tl"), "en");
  // The two calls send different texts, so a constant tk would be caught here.
  EXPECT_NE(server_.requests().last().queryValue("tk"), sent.queryValue("tk"));
}

TEST_F(GoogleLyricTranslatorTest, AFailedRequestOrAnUnreadableAnswerFailsTheCall) {
  server_.on("GET", kPath, FakeAnswer::text("Too many requests", 429));
  EXPECT_TRUE(translate("Hello", TargetLanguage::zhCn).errorAs<RequestError>());

  // These bodies arrive with a successful status but break the expected form at different depths:
  // an object, no sentence list, null as the list, a string in place of a sentence, and no JSON.
  // They must give a translation error, not the RequestError that the 429 above gives.
  for (const char* body : {R"({"error":"x"})", "[]", "[null]", R"([["not a sentence"]])", "not json"}) {
    server_.on("GET", kPath, FakeAnswer::json(body));
    EXPECT_TRUE(translate("Hello", TargetLanguage::zhCn).errorAs<WebTranslationError>()) << body;
  }
}

}  // namespace
}  // namespace lirafon
