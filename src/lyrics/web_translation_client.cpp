#include "lyrics/web_translation_client.h"

#include <nlohmann/json.hpp>

#include "core/json_decode.h"
#include "servers/http_client.h"

namespace lirafon {

namespace {

// One step of the web page's token mix over JavaScript's 32-bit integer operators. Each group
// of three characters is: add ("+") or exclusive-or ("^"), shift right unsigned ("+") or left
// ("-"), and the shift width as one base-36 digit.
qint64 mixed(qint64 value, const char* steps) {
  for (const char* step = steps; step[0] != '\0' && step[1] != '\0' && step[2] != '\0'; step += 3) {
    const int width = step[2] >= 'a' ? step[2] - 'a' + 10 : step[2] - '0';
    const quint32 bits = static_cast<quint32>(value);
    const qint64 shifted = step[1] == '+' ? qint64{bits >> width}
                                          : qint64{static_cast<qint32>(bits << width)};
    value = step[0] == '+' ? qint64{static_cast<qint32>(static_cast<quint32>(value + shifted))}
                           : qint64{static_cast<qint32>(bits ^ static_cast<quint32>(shifted))};
  }
  return value;
}

QString clientName(WebTranslationClientType type) {
  return type == WebTranslationClientType::siteGT ? QStringLiteral("t") : QStringLiteral("gtx");
}

}  // namespace

QString webTranslationToken(const QString& text) {
  // The page's fixed token key.
  constexpr qint64 kKeyHigh = 406398;
  constexpr qint64 kKeyLow = 2087938574;
  qint64 value = kKeyHigh;
  for (const char byte : text.toUtf8()) {
    value = mixed(value + static_cast<unsigned char>(byte), "+-a^+6");
  }
  value = mixed(value, "+-3^+b+-f");
  value = static_cast<qint32>(static_cast<quint32>(value) ^ static_cast<quint32>(kKeyLow));
  if (value < 0) {
    value = (value & 0x7fffffff) + 0x80000000LL;
  }
  value %= 1000000;
  return QString::number(value) + QLatin1Char('.') + QString::number(value ^ kKeyHigh);
}

QString translationOfWebAnswer(const QByteArray& body) {
  nlohmann::ordered_json answer;
  try {
    answer = decodeJson(std::string_view(body.constData(), body.size()));
  } catch (const DocumentDecodeError& error) {
    throw WebTranslationError(std::string("The web translation answer is unreadable: ") + error.what());
  }
  if (!answer.is_array() || answer.empty() || !answer[0].is_array()) {
    throw WebTranslationError("The web translation answer holds no sentences");
  }
  QString translation;
  for (const auto& sentence : answer[0]) {
    if (!sentence.is_array() || sentence.empty()) {
      throw WebTranslationError("The web translation answer holds a sentence that is not a list");
    }
    // Entries without a translated text carry a transliteration.
    if (sentence[0].is_string()) {
      translation += QString::fromStdString(sentence[0].get<std::string>());
    }
  }
  return translation;
}

WebTranslationClient::WebTranslationClient(HttpClient& client, QUrl origin, QString path,
                                           WebTranslationClientType clientType)
    : client_(&client), endpoint_(origin.resolved(QUrl(path))), clientType_(clientType) {}

QCoro::Task<QString> WebTranslationClient::translate(QString text, QString source,
                                                     QString target) const {
  HttpRequest request;
  request.url = endpoint_;
  request.responseType = ResponseType::plain;
  request.query = {{QStringLiteral("client"), clientName(clientType_)},
                   {QStringLiteral("sl"), source},
                   {QStringLiteral("tl"), target},
                   {QStringLiteral("hl"), target},
                   {QStringLiteral("dt"), QStringLiteral("t")},
                   {QStringLiteral("ie"), QStringLiteral("UTF-8")},
                   {QStringLiteral("oe"), QStringLiteral("UTF-8")},
                   {QStringLiteral("otf"), QStringLiteral("1")},
                   {QStringLiteral("ssel"), QStringLiteral("0")},
                   {QStringLiteral("tsel"), QStringLiteral("0")},
                   {QStringLiteral("kc"), QStringLiteral("7")},
                   {QStringLiteral("tk"), webTranslationToken(text)},
                   {QStringLiteral("q"), text}};
  auto task = client_->get(std::move(request));
  const HttpResponse response = co_await task;
  co_return translationOfWebAnswer(response.body);
}

}  // namespace lirafon
