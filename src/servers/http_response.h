#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <any>

#include <nlohmann/json.hpp>

#include "servers/http_headers.h"

namespace lirafon {

// The answer to one call. The request it answers travels beside it through the interceptor
// chain (see Interceptor) and is not kept here, so an answer carried by an error holds no
// credential of the request.
struct HttpResponse {
  int status = 0;
  QString reasonPhrase;
  HttpHeaders headers;
  // The address that answered, after redirects.
  QUrl url;
  QByteArray body;
  // Where the body went, for a request that saved it into a file.
  QString savedFile;
  // The decoded body when the request asked for JSON and the answer is JSON; null otherwise.
  nlohmann::ordered_json json;
  bool isJson = false;
  // What an interceptor made of the answer (for instance a kind's answer envelope).
  std::any data;

  QString text() const { return QString::fromUtf8(body); }
};

}  // namespace lirafon
