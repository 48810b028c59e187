#include "lyrics/google_lyric_translator.h"

namespace lirafon {

GoogleLyricTranslator::GoogleLyricTranslator(HttpClient& client, QUrl origin)
    : webClient_(client, std::move(origin), QStringLiteral("/translate_a/single"),
                 WebTranslationClientType::siteGT) {}

QCoro::Task<TranslatedText> GoogleLyricTranslator::translate(QString text, TargetLanguage target) {
  const auto self = shared_from_this();
  const QString code = target == TargetLanguage::zhCn ? QStringLiteral("zh-cn") : QStringLiteral("en");
  auto task = webClient_.translate(std::move(text), QStringLiteral("auto"), code);
  QString translated = co_await task;
  co_return TranslatedText{std::move(translated)};
}

}  // namespace lirafon
