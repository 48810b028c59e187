#include "servers/http_request.h"

#include <nlohmann/json.hpp>

namespace lirafon {

JsonBody::JsonBody(nlohmann::ordered_json value)
    : value_(std::make_shared<const nlohmann::ordered_json>(std::move(value))) {}

QUrl withQuery(const QUrl& url, const QueryItems& query) {
  if (query.isEmpty()) {
    return url;
  }
  QString text = url.query(QUrl::FullyEncoded);
  for (const auto& item : query) {
    if (!text.isEmpty()) {
      text += QLatin1Char('&');
    }
    text += QString::fromLatin1(QUrl::toPercentEncoding(item.name));
    if (item.value) {
      text += QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(*item.value));
    }
  }
  QUrl result = url;
  result.setQuery(text, QUrl::StrictMode);
  return result;
}

QUrl HttpRequest::fullUrl() const {
  return withQuery(url, query);
}

}  // namespace lirafon
