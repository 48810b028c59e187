/*
 * Translates one text per call through Baidu's web API. translate has signedRequest build the
 * query, awaits the HTTP answer and takes the first translated entry from it. Standard exceptions
 * raised on the way end in the catch block, so the caller receives an empty translation instead.
 */
#include "lyrics/baidu_lyric_translator.h"

#include "core/logger.h"
#include "core/records/record_read_error.h"
#include "core/registry/random_salt.h"
#include "core/text_format.h"
#include "lyrics/baidu_translate_response.h"
#include "lyrics/translation_error_text.h"
#include "servers/http_client.h"

namespace lirafon {

// The client is kept as a plain pointer and not owned, so it must outlive this object. An empty
// salt source is replaced by the random one, so signedRequest can call it without a check.
BaiduLyricTranslator::BaiduLyricTranslator(HttpClient& client, QString appId, QString appKey,
                                           QUrl endpoint, SaltSource salt)
    : client_(&client),
      appId_(std::move(appId)),
      appKey_(std::move(appKey)),
      endpoint_(std::move(endpoint)),
      salt_(salt ? std::move(salt) : SaltSource([] { return randomSalt(6); })) {}

HttpRequest BaiduLyricTranslator::signedRequest(const QString& text, TargetLanguage target) const {
  // Drawn once and kept, because the query and the signature must carry the same salt; a second
  // call could return another.
  const QString salt = salt_();
  HttpRequest request;
  request.url = endpoint_;
  request.responseType = ResponseType::plain;
  // The service's published signing rule; the order of the members is the documented one.
  request.query = {{QStringLiteral("q"), text},
                   {QStringLiteral("from"), QStringLiteral("auto")},
                   {QStringLiteral("to"), target == TargetLanguage::zhCn ? QStringLiteral("zh") : QStringLiteral("en")},
                   {QStringLiteral("appid"), appId_},
                   {QStringLiteral("salt"), salt},
                   {QStringLiteral("sign"), md5Hex(appId_ + text + salt + appKey_)}};
  return request;
}

QCoro::Task<TranslatedText> BaiduLyricTranslator::translate(QString text, TargetLanguage target) {
  // Keeps this object alive while the coroutine is suspended, even if the caller drops its
  // pointer. The object must therefore be owned by a shared_ptr; otherwise this line throws,
  // outside the try block.
  const auto self = shared_from_this();
  try {
    auto task = client_->get(signedRequest(text, target));
    const HttpResponse response = co_await task;
    if (response.status != 200) {
      co_return TranslatedText{};
    }
    const auto answer = BaiduTranslateResponse::fromBody(response.body);
    if (answer.transResult.isEmpty()) {
      // Caught below like a failed request, so an empty result list is logged too.
      throw RecordReadError("BaiduTranslateResponse: trans_result is empty");
    }
    co_return TranslatedText{answer.transResult.first().dst};
  } catch (const std::exception& error) {
    logError(QStringLiteral("百度翻译请求异常：") + translationErrorText(error));
  }
  co_return TranslatedText{};
}

}  // namespace lirafon
