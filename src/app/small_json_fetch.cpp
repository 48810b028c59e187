#include "app/small_json_fetch.h"

#include <exception>

#include "core/json_decode.h"
#include "servers/general_http_client.h"
#include "servers/http_client.h"

namespace lirafon {

bool isWebAddress(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QCoro::Task<std::optional<nlohmann::ordered_json>> fetchSmallJson(QUrl url, qsizetype maxBytes, HttpClient* client) {
  HttpRequest request;
  request.url = std::move(url);
  request.responseType = ResponseType::plain;
  try {
    auto reading = (client != nullptr ? *client : generalHttpClient()).get(std::move(request));
    const HttpResponse response = co_await reading;
    if (response.body.size() > maxBytes) {
      co_return std::nullopt;
    }
    co_return decodeJson(response.body.toStdString());
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

}  // namespace lirafon
