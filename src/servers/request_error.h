#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

#include "servers/http_request.h"
#include "servers/http_response.h"
#include "servers/ms_error_info.h"

namespace lirafon {

enum class RequestErrorKind {
  connectionTimeout,  // no connection within the connect timeout
  sendTimeout,
  receiveTimeout,     // the answer stalled for longer than the transfer timeout
  badCertificate,
  badResponse,        // an answer with a status outside 200-299, or an unreadable answer
  cancel,
  connectionError,    // refused, reset, unknown host
  unknown,
};

QString enumNameOf(RequestErrorKind kind);

// Every failed request ends in one. It never holds a credential in the clear: the message
// is built from masked addresses only.
class RequestError : public std::exception {
 public:
  RequestError(RequestErrorKind kind, HttpRequest request, QString message,
               std::optional<HttpResponse> response = std::nullopt,
               std::optional<MSErrorInfo> errorInfo = std::nullopt);

  RequestErrorKind kind;
  HttpRequest request;
  std::optional<HttpResponse> response;
  // Set when a kind's interceptor classified the failure.
  std::optional<MSErrorInfo> errorInfo;
  QString message;

  std::optional<int> status() const;
  bool hasErrorType(MSExceptionType type) const;
  // "RequestError [kind]: message" and the error info when there is one.
  QString toString() const;
  const char* what() const noexcept override;

 private:
  QByteArray whatText_;
};

// A failure of the interface itself: an operation that the service's kind does not carry.
class NotImplementedError : public std::runtime_error {
 public:
  NotImplementedError() : std::runtime_error("UnimplementedError") {}
  explicit NotImplementedError(const QString& message)
      : std::runtime_error(message.toStdString()) {}
};

}  // namespace lirafon
