#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <nlohmann/json_fwd.hpp>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "servers/cancel_token.h"
#include "servers/http_headers.h"

namespace lirafon {

struct HttpResponse;

// One query member; a member without a value is sent as its bare name, without "=".
struct QueryItem {
  QString name;
  std::optional<QString> value;

  bool operator==(const QueryItem&) const = default;
};
using QueryItems = QList<QueryItem>;

using FormFields = QList<std::pair<QString, QString>>;

// A JSON request body. The value is shared by copies of the request and is never changed, so
// the request header needs only the JSON library's declarations.
class JsonBody {
 public:
  explicit JsonBody(nlohmann::ordered_json value);

  const nlohmann::ordered_json& value() const { return *value_; }

 private:
  std::shared_ptr<const nlohmann::ordered_json> value_;
};

// None, a JSON value (sent as a form when the headers ask for
// "application/x-www-form-urlencoded" and the value is an object), form fields, UTF-8 text or
// raw bytes.
using HttpBody = std::variant<std::monostate, JsonBody, FormFields, QString, QByteArray>;

// How the answer body is handed over: `json` decodes it when the answer says it is JSON and
// leaves it as text otherwise; `plain` never decodes.
enum class ResponseType { json, plain, bytes };

// The authentication a service's requests carry, as its current credentials give it.
struct RequestAuth {
  HttpHeaders headers;
  QueryItems query;
};

// Per-request values that every interceptor can read (see ServerManager::buildRequestExtras).
struct RequestExtras {
  // The name of the service's MusicServerType; selects the kind's interceptor. Empty: none.
  QString type;
  // The service's refreshToken; lets the token refresh recover from a 401.
  std::function<QCoro::Task<bool>()> tokenRefresh;
  // The authentication as it stands now, for the resend after a refresh.
  std::function<RequestAuth()> currentAuth;
  // The request headers that came from the kind's authentication headers; a resend replaces
  // them with what `currentAuth` then gives.
  QStringList authHeaderNames;
  // The service that sent the request; tells the token refresh which calls belong together.
  const void* owner = nullptr;
  // How the kind's interceptor reads the answer's content as it parses it, where the request
  // wants more than the kind's usual reading (a list read straight into records).
  std::any answerReader;

  bool isEmpty() const { return type.isEmpty() && !tokenRefresh; }
};

struct HttpRequest {
  QString method = QStringLiteral("GET");
  // The full address; `query` members are appended to any query it already has.
  QUrl url;
  QueryItems query;
  HttpHeaders headers;
  HttpBody body;
  ResponseType responseType = ResponseType::json;
  RequestExtras extras;
  // Override the client's timeouts for this request.
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::optional<std::chrono::milliseconds> transferTimeout;
  std::optional<CancelToken> cancelToken;
  // Streams the answer body into this file instead of memory, replacing it at the end (the
  // program's own caches).
  QString saveToFile;
  // Or into the first free one of these names (the n-th from 1 on), never replacing a file (a
  // folder that other programs share); the answer's `savedFile` names the one it took.
  std::function<QString(int n)> saveToFreeFile;
  // Looks at the written file before it takes its name: a reason refuses it, and the request
  // fails with that reason and leaves no file.
  std::function<std::optional<QString>(const HttpResponse& answer, const QString& writtenPath)> checkSavedFile;
  // Receives (bytes received, total or -1) while the answer arrives.
  std::function<void(qint64, qint64)> onReceiveProgress;
  // Set by HttpClient::send: a process-wide count that orders calls by their start.
  quint64 sequence = 0;

  // `url` with `query` appended.
  QUrl fullUrl() const;
};

// Adds the members to a URL's query, keeping what it has.
QUrl withQuery(const QUrl& url, const QueryItems& query);

}  // namespace lirafon
