#pragma once

#include <QUrl>

#include <memory>

#include "lyrics/lyric_translator.h"
#include "lyrics/web_translation_client.h"

namespace lirafon {

class HttpClient;

// Translates through the public web translation endpoint. A failed request fails the call.
class GoogleLyricTranslator : public LyricTranslator,
                              public std::enable_shared_from_this<GoogleLyricTranslator> {
 public:
  explicit GoogleLyricTranslator(HttpClient& client,
                                 QUrl origin = QUrl(QString::fromLatin1(WebTranslationClient::kDefaultOrigin)));

  QCoro::Task<TranslatedText> translate(QString text, TargetLanguage target) override;

 private:
  WebTranslationClient webClient_;
};

}  // namespace lirafon
