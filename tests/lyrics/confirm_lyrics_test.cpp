/*
 * Runs confirmLyrics through a real HttpClient, mostly against a fake server on this machine, and
 * checks three things: the outcome, the request that arrived and the text that was logged. The
 * fixture's confirm() waits for the task and insists that it did not throw, so even a failed
 * confirmation has to come back as a value. A test scripts the server's answer first, then
 * confirms, then reads the recorded requests or the log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lyrics/confirm_lyrics.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

LyricConfirmation confirmationTo(const QString& url) {
  return {.album = "Album",
          .artist = "A/B",
          .authentication = "Bearer token-1",
          .lyrics = "[00:01.000]la",
          .lyricsId = "c-7",
          .path = "/music/a.mp3",
          .title = "Song",
          .confirmUrl = url};
}

class ConfirmLyricsTest : public ::testing::Test {
 protected:
  ConfirmOutcome confirm(LyricConfirmation confirmation) {
    // An exception is reported by the expectation below before it is mapped to failed, so a test
    // that expects failed cannot pass because the task threw.
    const auto outcome = outcomeOf(confirmLyrics(std::move(confirmation), client));
    EXPECT_FALSE(outcome.failed());
    return outcome.value.value_or(ConfirmOutcome::failed);
  }

  testing::LogCapture logs;
  FakeHttpServer server;
  HttpClient client;
};

TEST_F(ConfirmLyricsTest, PostsTheChoiceWithTheAuthorizationToALocalService) {
  server.on("POST", "/confirm", FakeAnswer::text("ok"));

  EXPECT_EQ(confirm(confirmationTo(server.url("confirm").toString())), ConfirmOutcome::confirmed);

  ASSERT_EQ(server.requests().size(), 1);
  const auto& request = server.requests().first();
  EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
  // ordered_json keeps the keys in the order they arrived, so the comparison covers the order of
  // the fields as well as their values; only whitespace is evened out by the dump.
  EXPECT_EQ(nlohmann::ordered_json::parse(request.body.toStdString()).dump(),
            R"({"title":"Song","artist":"A/B","album":"Album","lyrics":"[00:01.000]la","path":"/music/a.mp3",)"
            R"("lyricsId":"c-7"})");
  EXPECT_TRUE(logs.text().contains("歌词确认成功"));
}

TEST_F(ConfirmLyricsTest, LeavesOutTheIdAndTheHeaderThatAreNotGiven) {
  server.on("POST", "/confirm", FakeAnswer::text("ok"));
  LyricConfirmation confirmation = confirmationTo(server.url("confirm").toString());
  // Both fields are optional. An empty one has to be absent from the request: an id sent as null
  // would still make contains() true.
  confirmation.lyricsId.reset();
  confirmation.authentication.reset();

  EXPECT_EQ(confirm(confirmation), ConfirmOutcome::confirmed);

  const auto& request = server.requests().first();
  EXPECT_FALSE(request.header("Authorization"));
  EXPECT_FALSE(nlohmann::ordered_json::parse(request.body.toStdString()).contains("lyricsId"));
}

TEST_F(ConfirmLyricsTest, AnAnswerTheClientRefusesIsAFailureThatIsLogged) {
  server.on("POST", "/confirm", FakeAnswer::statusOnly(500));

  EXPECT_EQ(confirm(confirmationTo(server.url("confirm").toString())), ConfirmOutcome::failed);
  EXPECT_TRUE(logs.text().contains("歌词确认失败："));
}

TEST_F(ConfirmLyricsTest, TheAuthenticationNeverCrossesANetworkInTheClear) {
  // Nothing listens there: a request would fail, not be refused.
  EXPECT_EQ(confirm(confirmationTo("http://203.0.113.9:9/confirm")), ConfirmOutcome::refused);
  // A loopback host does not help a scheme that is not HTTP, and the outcome is failed here, not
  // refused as for the plain http address above.
  EXPECT_EQ(confirm(confirmationTo("ftp://127.0.0.1/confirm")), ConfirmOutcome::failed);
  EXPECT_TRUE(logs.text().contains("only sent over https"));
  EXPECT_FALSE(logs.text().contains("token-1"));
}

}  // namespace
}  // namespace lirafon
