#include <gtest/gtest.h>

#include "lyrics/baidu_lyric_translator.h"
#include "lyrics/google_lyric_translator.h"
#include "lyrics/translator_factory.h"
#include "servers/http_client.h"

namespace lirafon {
namespace {

TEST(CreateTranslatorTest, BuildsTheChosenTranslatorWhenItsSettingsAreComplete) {
  enum class Made { none, google, baidu };
  struct Case {
    TranslationType type;
    std::optional<QString> appId;
    std::optional<QString> appKey;
    Made made;
  };
  const QList<Case> cases{
      {TranslationType::none, "id", "key", Made::none},
      {TranslationType::google, std::nullopt, std::nullopt, Made::google},
      {TranslationType::baidu, "id", "key", Made::baidu},
      {TranslationType::baidu, std::nullopt, "key", Made::none},
      {TranslationType::baidu, "id", std::nullopt, Made::none},
      {TranslationType::baidu, " \t", "key", Made::none},
      {TranslationType::baidu, "id", "", Made::none},
  };
  HttpClient client;
  for (const Case& c : cases) {
    CustomApiSettings settings;
    settings.translationType = c.type;
    settings.translationAppId = c.appId;
    settings.translationAppKey = c.appKey;

    const auto translator = createTranslator(settings, client);

    const Made made = dynamic_cast<GoogleLyricTranslator*>(translator.get())  ? Made::google
                      : dynamic_cast<BaiduLyricTranslator*>(translator.get()) ? Made::baidu
                                                                               : Made::none;
    EXPECT_EQ(made, c.made) << static_cast<int>(c.type) << " " << c.appId.value_or("-").toStdString();
    EXPECT_EQ(translator == nullptr, c.made == Made::none);
  }
}

}  // namespace
}  // namespace lirafon
