/*
 * Asks a web service for one short quote and hands the text to a notifier. fetchQuote reads the
 * chosen categories, while fetchQuoteText builds the address and checks the answer; an unusable
 * address or answer becomes an empty optional. The notifier may be destroyed while the answer is
 * awaited, so it is held weakly across the wait.
 */
#include "app/quote_service.h"

#include <QPointer>
#include <QUrlQuery>

#include "app/notifiers/quote_notifier.h"
#include "app/small_json_fetch.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_content_settings.h"

namespace lirafon {

namespace {

constexpr qsizetype kMaxAnswerBytes = 64 * 1024;

}  // namespace

std::optional<QUrl> quoteRequestUrl(const QString& serviceUrl, const QStringList& categories) {
  QUrl url(serviceUrl.trimmed());
  if (!isWebAddress(url)) {
    return std::nullopt;
  }
  // Starts from the query the address already has, so a "k=1" in it stays in front of the added
  // members.
  QUrlQuery query(url);
  if (categories.isEmpty()) {
    query.addQueryItem(QStringLiteral("c"), QString());
  }
  for (const QString& category : categories) {
    // Delimiters inside a category stay inside it.
    query.addQueryItem(QStringLiteral("c"), QString::fromLatin1(QUrl::toPercentEncoding(category)));
  }
  query.addQueryItem(QStringLiteral("encode"), QStringLiteral("json"));
  query.addQueryItem(QStringLiteral("charset"), QStringLiteral("utf-8"));
  query.addQueryItem(QStringLiteral("max_length"), QStringLiteral("15"));
  url.setQuery(query);
  return url;
}

QCoro::Task<std::optional<QString>> fetchQuoteText(QStringList categories, HttpClient* client) {
  const std::optional<QUrl> url = quoteRequestUrl(appSettings().customContentSettings().quoteServiceUrl, categories);
  if (!url) {
    co_return std::nullopt;
  }
  auto asking = fetchSmallJson(*url, kMaxAnswerBytes, client);
  const std::optional<nlohmann::ordered_json> answer = co_await asking;
  // The type checks come first because reading a string out of another JSON type would throw.
  if (!answer || !answer->is_object() || !answer->contains("hitokoto") || !answer->at("hitokoto").is_string()) {
    co_return std::nullopt;
  }
  co_return QString::fromStdString(answer->at("hitokoto").get<std::string>());
}

QCoro::Task<void> fetchQuote(QuoteNotifier& notifier, HttpClient* client) {
  const QPointer<QuoteNotifier> target(&notifier);
  const std::optional<QStringList> categories = appSettings().customContentSettings().hitokotoForList;
  std::optional<QString> text;
  // An empty list still asks; only an unset one skips the request.
  if (categories) {
    auto fetching = fetchQuoteText(*categories, client);
    text = co_await fetching;
  }
  if (target) {
    target->setQuote(std::move(text));
  }
}

}  // namespace lirafon
