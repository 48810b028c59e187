#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrlQuery>

#include "app/latest_version_info.h"
#include "app/notifiers/latest_version_notifier.h"
#include "app/notifiers/quote_notifier.h"
#include "app/quote_service.h"
#include "app/update_check.h"
#include "core/json_decode.h"
#include "core/records/record_read_error.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_content_settings.h"
#include "core/settings/other_settings.h"
#include "fresh_settings.h"
#include "servers/http_client.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;

constexpr const char* kGoodFile =
    R"({"version":"1.2.0","build":42,"updateAt":"2024-05-01","list":["修复"],"enList":["Fixes"],"extra":1})";

struct FileCase {
  const char* name;
  const char* json;
};

TEST(LatestVersionInfo, ReadsOnlyAFileWithEveryFieldOfItsType) {
  const LatestVersionInfo info = LatestVersionInfo::fromJson(decodeJson(kGoodFile));
  EXPECT_EQ(info, (LatestVersionInfo{"1.2.0", 42, {"修复"}, {"Fixes"}}));
  const QList<FileCase> unusable{
      {"build as text", R"({"version":"1","build":"42","updateAt":"x","list":[],"enList":[]})"},
      {"build with a fraction", R"({"version":"1","build":42.0,"updateAt":"x","list":[],"enList":[]})"},
      {"no updateAt", R"({"version":"1","build":42,"list":[],"enList":[]})"},
      {"null version", R"({"version":null,"build":42,"updateAt":"x","list":[],"enList":[]})"},
      {"a number among the notes", R"({"version":"1","build":42,"updateAt":"x","list":[],"enList":["a",3]})"},
      {"updateAt as a number", R"({"version":"1","build":42,"updateAt":1,"list":[],"enList":[]})"},
      {"not an object", R"(["version"])"},
  };
  for (const FileCase& row : unusable) {
    EXPECT_THROW(LatestVersionInfo::fromJson(decodeJson(row.json)), RecordReadError) << row.name;
  }
}

TEST(LatestVersionInfo, TheFileLiesAtTheRootOfTheHostTheUserSet) {
  EXPECT_EQ(latestVersionFileUrl(std::nullopt), std::nullopt);
  EXPECT_EQ(latestVersionFileUrl(QString("  ")), std::nullopt);
  EXPECT_EQ(latestVersionFileUrl(QString("file:///etc/passwd")), std::nullopt);
  EXPECT_EQ(latestVersionFileUrl(QString("https://files.example.org/some/dir")),
            QUrl("https://files.example.org/lirafon/latest_version.json"));
}

class OutsideServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::useFreshSettings(); }
  void TearDown() override { testing::useFreshSettings(); }

  testing::FakeHttpServer files;
  HttpClient client;
  testing::LogCapture log;
};

TEST_F(OutsideServicesTest, WithoutAHostNoUpdateFileIsAskedFor) {
  LatestVersionNotifier notifier;
  notifier.setInfo(LatestVersionInfo{"0.9", 1, {}, {}});
  testing::run(fetchLatestVersion(notifier, &client));
  EXPECT_FALSE(notifier.info().has_value());
  EXPECT_TRUE(files.requests().isEmpty());
  EXPECT_TRUE(log.text().contains("最新版本: null"));
}

TEST_F(OutsideServicesTest, TheUpdateFileIsReadFromTheChosenHostAndABadOneGivesNone) {
  appSettings().otherSettings().updateFileHost = files.baseUrl();
  files.on("GET", "/lirafon/latest_version.json", FakeAnswer::text(kGoodFile));
  LatestVersionNotifier notifier;
  testing::run(fetchLatestVersion(notifier, &client));
  ASSERT_TRUE(notifier.info().has_value());
  EXPECT_EQ(notifier.info()->build, 42);
  EXPECT_TRUE(log.text().contains("最新版本: 1.2.0"));

  for (FakeAnswer answer : {FakeAnswer::text(R"({"version":"1"})"), FakeAnswer::statusOnly(500),
                            FakeAnswer::text(QByteArray(2 * 1024 * 1024, ' ') + kGoodFile)}) {
    files.on("GET", "/lirafon/latest_version.json", answer);
    testing::run(fetchLatestVersion(notifier, &client));
    EXPECT_FALSE(notifier.info().has_value()) << answer.status;
  }
}

TEST(QuoteService, TheAddressCarriesOneMemberPerCategoryAndTheFixedOnes) {
  const std::optional<QUrl> url = quoteRequestUrl("https://quotes.example.org/?lang=zh", {"a", "b&c=d"});
  ASSERT_TRUE(url.has_value());
  const QUrlQuery query(*url);
  EXPECT_EQ(query.allQueryItemValues("c", QUrl::FullyDecoded), QStringList({"a", "b&c=d"}));
  EXPECT_EQ(query.queryItemValue("lang"), "zh");
  EXPECT_EQ(query.queryItemValue("encode"), "json");
  EXPECT_EQ(query.queryItemValue("charset"), "utf-8");
  EXPECT_EQ(query.queryItemValue("max_length"), "15");
  EXPECT_EQ(QUrlQuery(*quoteRequestUrl("https://quotes.example.org/", {})).allQueryItemValues("c"), QStringList({""}));
  EXPECT_EQ(quoteRequestUrl("javascript:alert(1)", {"a"}), std::nullopt);
  // Without a stored address the public service answers.
  const std::optional<QUrl> byDefault = quoteRequestUrl(CustomContentSettings().quoteServiceUrl, {"a"});
  ASSERT_TRUE(byDefault.has_value());
  EXPECT_EQ(byDefault->toString(), "https://v1.hitokoto.cn/?c=a&encode=json&charset=utf-8&max_length=15");
}

TEST_F(OutsideServicesTest, AQuoteIsAskedOnlyForChosenCategoriesAtTheChosenService) {
  files.on("GET", "/", FakeAnswer::json(R"({"hitokoto":"Stay hungry","from":"x"})"));
  QuoteNotifier notifier;
  QCoreApplication::processEvents();
  EXPECT_FALSE(notifier.quote().has_value());
  EXPECT_TRUE(files.requests().isEmpty()) << "no categories, no address";

  appSettings().customContentSettings().hitokotoForList = QStringList{"1", "2"};
  appSettings().customContentSettings().quoteServiceUrl = "  ";
  testing::run(fetchQuote(notifier, &client));
  EXPECT_TRUE(files.requests().isEmpty()) << "categories with a blank service address";

  appSettings().customContentSettings().quoteServiceUrl = files.baseUrl();
  testing::run(fetchQuote(notifier, &client));
  EXPECT_EQ(notifier.quote(), "Stay hungry");
  ASSERT_EQ(files.requests().size(), 1);
  EXPECT_EQ(files.requests()[0].rawQuery, "c=1&c=2&encode=json&charset=utf-8&max_length=15");

  files.on("GET", "/", FakeAnswer::json(R"({"from":"x"})"));
  testing::run(fetchQuote(notifier, &client));
  EXPECT_FALSE(notifier.quote().has_value()) << "an answer without hitokoto replaces the quote by none";
}

}  // namespace
}  // namespace lirafon
