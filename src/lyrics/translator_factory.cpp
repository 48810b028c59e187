#include "lyrics/translator_factory.h"

#include "core/text_format.h"
#include "lyrics/baidu_lyric_translator.h"
#include "lyrics/google_lyric_translator.h"
#include "servers/general_http_client.h"

namespace lirafon {

std::shared_ptr<LyricTranslator> createTranslator(const CustomApiSettings& settings) {
  return createTranslator(settings, generalHttpClient());
}

std::shared_ptr<LyricTranslator> createTranslator(const CustomApiSettings& settings, HttpClient& client) {
  switch (settings.translationType) {
    case TranslationType::google:
      return std::make_shared<GoogleLyricTranslator>(client);
    case TranslationType::baidu:
      if (isNullOrBlank(settings.translationAppId.value_or(QString())) ||
          isNullOrBlank(settings.translationAppKey.value_or(QString()))) {
        return nullptr;
      }
      return std::make_shared<BaiduLyricTranslator>(client, *settings.translationAppId,
                                                    *settings.translationAppKey);
    case TranslationType::none:
      break;
  }
  return nullptr;
}

}  // namespace lirafon
