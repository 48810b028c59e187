#include "servers/customapi/custom_lyrics.h"

#include <nlohmann/json.hpp>

#include "core/json_decode.h"
#include "core/logger.h"
#include "servers/credential_mask.h"
#include "servers/customapi/custom_api_authorization.h"
#include "servers/general_http_client.h"
#include "servers/http_client.h"

namespace lirafon {

namespace {

const QString kPlugin = QStringLiteral("Custom API");

bool isWebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

HttpRequest requestOf(const CustomLyricsQuery& query) {
  HttpRequest request;
  request.url = QUrl(query.serviceUrl);
  request.responseType = ResponseType::plain;
  request.query = {{QStringLiteral("title"), query.title},
                   {QStringLiteral("artist"), query.artist},
                   {QStringLiteral("album"), query.album},
                   {QStringLiteral("offset"), QStringLiteral("0")},
                   {QStringLiteral("limit"), QString::number(query.limit)}};
  if (query.path) {
    request.query.append({QStringLiteral("path"), *query.path});
  }
  request.query.append({QStringLiteral("duration"), QString::number(query.durationSeconds)});
  if (const std::optional<QString> authorization = authorizationFor(request.url, query.authorization)) {
    request.headers.set(QStringLiteral("Authorization"), *authorization);
  }
  return request;
}

std::optional<QString> textMember(const nlohmann::ordered_json& object, const char* name) {
  const auto member = object.find(name);
  if (member == object.end() || !member->is_string()) {
    return std::nullopt;
  }
  return QString::fromStdString(member->get<std::string>());
}

// A list of candidates, or an empty list when one item lacks a member or has one of another type.
QList<LyricsInfo> candidatesOfJson(const QByteArray& body, const QString& fallbackId) {
  nlohmann::ordered_json document;
  try {
    document = decodeJson(std::string_view(body.constData(), static_cast<size_t>(body.size())));
  } catch (const std::exception&) {
    return {};
  }
  if (!document.is_array()) {
    return {};
  }
  QList<LyricsInfo> candidates;
  for (const nlohmann::ordered_json& item : document) {
    if (!item.is_object()) {
      return {};
    }
    const std::optional<QString> title = textMember(item, "title");
    const std::optional<QString> artist = textMember(item, "artist");
    const std::optional<QString> lyrics = textMember(item, "lyrics");
    const bool hasId = item.contains("id");
    const std::optional<QString> id = textMember(item, "id");
    if (!title || !artist || !lyrics || (hasId && !id)) {
      return {};
    }
    candidates.append({*title, *artist, id.value_or(fallbackId), kPlugin, *lyrics});
  }
  return candidates;
}

void logFailure(const QString& reason) {
  logError(QStringLiteral("获取歌词失败：") + maskedUrisIn(reason));
}

}  // namespace

QCoro::Task<QList<LyricsInfo>> fetchCustomLyrics(CustomLyricsQuery query, HttpClient& client) {
  if (!isWebAddress(QUrl(query.serviceUrl))) {
    logFailure(QStringLiteral("only web addresses are asked: ") + query.serviceUrl);
    co_return QList<LyricsInfo>();
  }
  HttpRequest request = requestOf(query);
  const QString fallbackId = query.path.value_or(QString());
  HttpResponse response;
  try {
    auto getting = client.get(std::move(request));
    response = co_await getting;
  } catch (const std::exception& error) {
    logFailure(QString::fromUtf8(error.what()));
    co_return QList<LyricsInfo>();
  }
  if (response.headers.value(QStringLiteral("content-type")).value_or(QString()).contains(QLatin1String("application/json"))) {
    co_return candidatesOfJson(response.body, fallbackId);
  }
  co_return QList<LyricsInfo>{{query.title, query.artist, fallbackId, kPlugin, response.text()}};
}

QCoro::Task<QList<LyricsInfo>> fetchCustomLyrics(CustomLyricsQuery query) {
  auto fetching = fetchCustomLyrics(std::move(query), generalHttpClient());
  co_return co_await fetching;
}

}  // namespace lirafon
