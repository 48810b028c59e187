#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

#include "servers/masked_request.h"
#include "servers/ms_error_info.h"

namespace lirafon {

struct HttpResponse;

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

// Every failed request ends in one. It never holds a credential in the clear: of the request it
// keeps only the masked form, its message is built from masked addresses only, and the answer it
// is given has its address masked too. The answer is shared by copies of the error and never
// copied itself.
class RequestError : public std::exception {
 public:
  RequestError(RequestErrorKind kind, MaskedRequest request, QString message);
  RequestError(RequestErrorKind kind, MaskedRequest request, QString message, HttpResponse response,
               std::optional<MSErrorInfo> errorInfo = std::nullopt);
  RequestError(RequestErrorKind kind, MaskedRequest request, QString message,
               std::shared_ptr<const HttpResponse> response,
               std::optional<MSErrorInfo> errorInfo = std::nullopt);

  RequestErrorKind kind;
  MaskedRequest request;
  // None when no answer came.
  std::shared_ptr<const HttpResponse> response;
  // Set when a kind's interceptor classified the failure.
  std::optional<MSErrorInfo> errorInfo;
  QString message;

  std::optional<int> status() const;
  bool hasErrorType(MSExceptionType type) const;
  // The host never took the request: no connection within the timeout, a refused connection or
  // a name that does not resolve. Any of them means another address of the server may answer.
  bool leftHostUnreachable() const;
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
