#pragma once

#include <qcoro/qcorotask.h>

#include <variant>

#include "core/enums.h"
#include "servers/http_request.h"
#include "servers/http_response.h"
#include "servers/request_error.h"
#include "servers/serial_gate.h"

namespace lirafon {

// What one interceptor step decided: pass the call on (with the request, answer or error as
// the step left it), end it with an answer, or end it with an error.
class StepOutcome {
 public:
  static StepOutcome next() { return StepOutcome(std::monostate{}); }
  static StepOutcome resolve(HttpResponse response) { return StepOutcome(std::move(response)); }
  static StepOutcome reject(RequestError error) { return StepOutcome(std::move(error)); }

  bool isNext() const { return std::holds_alternative<std::monostate>(value_); }
  bool isResolved() const { return std::holds_alternative<HttpResponse>(value_); }
  bool isRejected() const { return std::holds_alternative<RequestError>(value_); }
  HttpResponse& response() { return std::get<HttpResponse>(value_); }
  RequestError& error() { return std::get<RequestError>(value_); }

 private:
  using Value = std::variant<std::monostate, HttpResponse, RequestError>;
  explicit StepOutcome(Value value) : value_(std::move(value)) {}
  Value value_;
};

// One link of an HttpClient's chain. The client runs the request steps of its interceptors in
// the order they were added, then sends, then runs the answer steps (status 200-299) or the
// error steps (every failure) in the same order. A step that resolves or rejects ends the call
// at once: the steps after it do not run. Each step may change the object it is given; with
// `next` the changed object goes on. The answer and error steps also get the request as it was
// sent, credentials included; an error keeps only its masked form.
class Interceptor {
 public:
  virtual ~Interceptor() = default;

  virtual QCoro::Task<StepOutcome> onRequest(HttpRequest& request);
  virtual QCoro::Task<StepOutcome> onResponse(const HttpRequest& request, HttpResponse& response);
  virtual QCoro::Task<StepOutcome> onError(const HttpRequest& request, RequestError& error);
};

// An interceptor whose request, answer and error steps each handle one call at a time, in
// arrival order; a later call waits until the earlier one's step has finished.
class QueuedInterceptor : public Interceptor {
 public:
  QCoro::Task<StepOutcome> onRequest(HttpRequest& request) final;
  QCoro::Task<StepOutcome> onResponse(const HttpRequest& request, HttpResponse& response) final;
  QCoro::Task<StepOutcome> onError(const HttpRequest& request, RequestError& error) final;

 protected:
  virtual QCoro::Task<StepOutcome> handleRequest(HttpRequest& request);
  virtual QCoro::Task<StepOutcome> handleResponse(const HttpRequest& request, HttpResponse& response);
  virtual QCoro::Task<StepOutcome> handleError(const HttpRequest& request, RequestError& error);

 private:
  SerialGate requestGate_;
  SerialGate responseGate_;
  SerialGate errorGate_;
};

// The base of a server kind's interceptor: it acts only on calls whose extra "type" names its
// kind; every other call goes on untouched.
class KindInterceptor : public Interceptor {
 public:
  explicit KindInterceptor(MusicServerType kind) : kindName_(enumName(kind)) {}

  QCoro::Task<StepOutcome> onRequest(HttpRequest& request) final;
  QCoro::Task<StepOutcome> onResponse(const HttpRequest& request, HttpResponse& response) final;
  QCoro::Task<StepOutcome> onError(const HttpRequest& request, RequestError& error) final;

 protected:
  virtual QCoro::Task<StepOutcome> handleRequest(HttpRequest& request);
  virtual QCoro::Task<StepOutcome> handleResponse(const HttpRequest& request, HttpResponse& response);
  virtual QCoro::Task<StepOutcome> handleError(const HttpRequest& request, RequestError& error);

 private:
  bool isMine(const HttpRequest& request) const { return request.extras.type == kindName_; }
  QString kindName_;
};

}  // namespace lirafon
