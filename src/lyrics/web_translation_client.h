#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace lirafon {

class HttpClient;

// The public web translation endpoint answered something that is not a translation.
class WebTranslationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Who the endpoint takes the caller for: the translation web page ("t", which needs the page's
// request token) or the browser extension ("gtx").
enum class WebTranslationClientType { siteGT, extensionGT };

// A client of the public web translation endpoint (the one behind the translation web page).
class WebTranslationClient {
 public:
  static constexpr const char* kDefaultOrigin = "https://translate.googleapis.com";

  WebTranslationClient(HttpClient& client, QUrl origin, QString path,
                       WebTranslationClientType clientType);

  // The translation of `text` from language `source` ("auto" to detect it) into `target`.
  // Throws RequestError when the request fails and WebTranslationError for an answer that is
  // not one.
  QCoro::Task<QString> translate(QString text, QString source, QString target) const;

 private:
  HttpClient* client_;
  QUrl endpoint_;
  WebTranslationClientType clientType_;
};

// The web page's request token ("tk") for a text.
QString webTranslationToken(const QString& text);

// The translated sentences of an answer, joined.
QString translationOfWebAnswer(const QByteArray& body);

}  // namespace lirafon
