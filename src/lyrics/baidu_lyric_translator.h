#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "lyrics/lyric_translator.h"

namespace lirafon {

class HttpClient;
struct HttpRequest;

// Translates through the Baidu general translation API with the user's app id and key. Never
// fails: any failure is logged, without the key or the signed query, and answers "".
class BaiduLyricTranslator : public LyricTranslator,
                             public std::enable_shared_from_this<BaiduLyricTranslator> {
 public:
  static constexpr const char* kDefaultEndpoint = "https://fanyi-api.baidu.com/api/trans/vip/translate";
  // Six letters or digits per request by default.
  using SaltSource = std::function<QString()>;

  BaiduLyricTranslator(HttpClient& client, QString appId, QString appKey,
                       QUrl endpoint = QUrl(QString::fromLatin1(kDefaultEndpoint)),
                       SaltSource salt = {});

  QCoro::Task<TranslatedText> translate(QString text, TargetLanguage target) override;

 private:
  HttpRequest signedRequest(const QString& text, TargetLanguage target) const;

  HttpClient* client_;
  QString appId_;
  QString appKey_;
  QUrl endpoint_;
  SaltSource salt_;
};

}  // namespace lirafon
