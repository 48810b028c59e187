#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "lyric_text/lyric_test_support.h"
#include "support/log_capture.h"
#include "lyrics/baidu_lyric_translator.h"
#include "servers/http_client.h"
#include "servers/request_log_interceptor.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

constexpr auto kPath = "/api/trans/vip/translate";
constexpr auto kAppId = "20240001";
constexpr auto kAppKey = "SECRETKEY";
constexpr auto kSalt = "aZ09xy";

QString expectedSign(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash((kAppId + text + kSalt + kAppKey).toUtf8(), QCryptographicHash::Md5).toHex());
}

class BaiduLyricTranslatorTest : public ::testing::Test {
 protected:
  BaiduLyricTranslatorTest() {
    client_.addInterceptor(std::make_shared<RequestLogInterceptor>(std::function<std::optional<QString>()>{}));
  }

  QString translate(const QString& text, TargetLanguage target = TargetLanguage::zhCn) {
    auto translator = std::make_shared<BaiduLyricTranslator>(client_, kAppId, kAppKey, server_.url(kPath),
                                                             [] { return QString(kSalt); });
    const auto outcome = outcomeOf(translator->translate(text, target));
    EXPECT_FALSE(outcome.failed());
    return outcome.value ? outcome.value->text : QStringLiteral("<failed>");
  }

  testing::LogCapture logs_;
  FakeHttpServer server_;
  HttpClient client_;
};

TEST_F(BaiduLyricTranslatorTest, SendsTheSignedQueryInItsOrderAndReadsTheFirstResult) {
  server_.on("GET", kPath, FakeAnswer::json(R"({"from":"en","to":"zh","trans_result":[
      {"src":"Hello & bye","dst":"你好，再见"},{"src":"x","dst":"ignored"}]})"));

  EXPECT_EQ(translate("Hello & bye"), "你好，再见");
  EXPECT_EQ(translate("Hello & bye", TargetLanguage::enUs), "你好，再见");

  ASSERT_EQ(server_.requests().size(), 2);
  const testing::ReceivedRequest& sent = server_.requests().first();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.query, (QList<std::pair<QString, QString>>{{"q", "Hello & bye"}, {"from", "auto"},
                                                              {"to", "zh"}, {"appid", kAppId},
                                                              {"salt", kSalt}, {"sign", expectedSign("Hello & bye")}}));
  EXPECT_EQ(server_.requests().last().queryValue("to"), "en");
}

TEST_F(BaiduLyricTranslatorTest, EveryFailureGivesAnEmptyTextAndALogLineWithoutTheSecrets) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    bool logged;
  };
  const QList<Case> cases{
      {"server error", FakeAnswer::json(R"({"error":1})", 500), true},
      {"error object", FakeAnswer::json(R"({"error_code":"54001","error_msg":"Invalid Sign"})"), true},
      {"empty result", FakeAnswer::json(R"({"from":"en","to":"zh","trans_result":[]})"), true},
      {"ill-typed entry", FakeAnswer::json(R"({"from":"en","to":"zh","trans_result":[{"src":"a","dst":5}]})"), true},
      {"missing from", FakeAnswer::json(R"({"to":"zh","trans_result":[{"src":"a","dst":"b"}]})"), true},
      {"not JSON", FakeAnswer::text("<html>busy</html>"), true},
      {"another success status", FakeAnswer::json(R"({"from":"en","to":"zh","trans_result":[{"src":"a","dst":"b"}]})", 203), false},
  };
  for (const Case& c : cases) {
    server_.on("GET", kPath, c.answer);
    const QString before = logs_.text();

    EXPECT_EQ(translate("Hello"), "") << c.name;

    const QString logged = logs_.text().mid(before.size());
    EXPECT_EQ(logged.contains("百度翻译请求异常："), c.logged) << c.name << "\n" << logged.toStdString();
  }
  EXPECT_TRUE(logs_.text().contains("54001 Invalid Sign"));
  const QString everything = logs_.text();
  EXPECT_TRUE(everything.contains("GET:")) << "the request itself is logged, masked";
  for (const QString& secret : {QString(kAppKey), QString(kAppId), expectedSign("Hello")}) {
    EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();
  }
}

TEST_F(BaiduLyricTranslatorTest, DrawsAFreshSixCharacterSaltForEachRequest) {
  server_.on("GET", kPath, FakeAnswer::json(R"({"from":"en","to":"zh","trans_result":[{"src":"a","dst":"b"}]})"));
  auto translator = std::make_shared<BaiduLyricTranslator>(client_, kAppId, kAppKey, server_.url(kPath));

  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(outcomeOf(translator->translate("Hi", TargetLanguage::zhCn)).value->text, "b");
  }

  const auto first = server_.requests().first();
  const auto second = server_.requests().last();
  const QString salt = first.queryValue("salt").value_or("");
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{6}$").match(salt).hasMatch()) << salt.toStdString();
  EXPECT_NE(second.queryValue("salt"), first.queryValue("salt"));
  const QByteArray signed_ = (kAppId + QString("Hi") + salt + kAppKey).toUtf8();
  EXPECT_EQ(first.queryValue("sign"),
            QString::fromLatin1(QCryptographicHash::hash(signed_, QCryptographicHash::Md5).toHex()));
}

TEST_F(BaiduLyricTranslatorTest, AnUnreachableServiceGivesAnEmptyText) {
  const testing::UnacceptingPort port;
  auto translator = std::make_shared<BaiduLyricTranslator>(client_, kAppId, kAppKey,
                                                           QUrl(port.baseUrl() + "api/trans/vip/translate"));
  client_.setConnectTimeout(std::chrono::milliseconds(100));

  const auto outcome = outcomeOf(translator->translate("Hello", TargetLanguage::zhCn));

  ASSERT_FALSE(outcome.failed());
  EXPECT_EQ(outcome.value->text, "");
  EXPECT_TRUE(logs_.text().contains("百度翻译请求异常：RequestError"));
}

}  // namespace
}  // namespace lirafon
