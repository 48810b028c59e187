#include "servers/http_stream.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace lirafon {

QNetworkReply* openHttpStream(HttpClient& client, const HttpRequest& request) {
  QNetworkRequest outgoing(request.fullUrl());
  outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  outgoing.setTransferTimeout(static_cast<int>(
      request.transferTimeout.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerStallTimeout))
          .count()));
  for (const auto& [name, value] : request.headers.entries()) {
    outgoing.setRawHeader(name.toUtf8(), value.toUtf8());
  }
  return client.network().sendCustomRequest(outgoing, request.method.toLatin1());
}

}  // namespace lirafon
