#include "servers/interceptor.h"

namespace lirafon {

QCoro::Task<StepOutcome> Interceptor::onRequest(HttpRequest&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> Interceptor::onResponse(const HttpRequest&, HttpResponse&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> Interceptor::onError(const HttpRequest&, RequestError&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> QueuedInterceptor::onRequest(HttpRequest& request) {
  const auto pass = co_await requestGate_.enter();
  co_return co_await handleRequest(request);
}

QCoro::Task<StepOutcome> QueuedInterceptor::onResponse(const HttpRequest& request, HttpResponse& response) {
  const auto pass = co_await responseGate_.enter();
  co_return co_await handleResponse(request, response);
}

QCoro::Task<StepOutcome> QueuedInterceptor::onError(const HttpRequest& request, RequestError& error) {
  const auto pass = co_await errorGate_.enter();
  co_return co_await handleError(request, error);
}

QCoro::Task<StepOutcome> QueuedInterceptor::handleRequest(HttpRequest&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> QueuedInterceptor::handleResponse(const HttpRequest&, HttpResponse&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> QueuedInterceptor::handleError(const HttpRequest&, RequestError&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> KindInterceptor::onRequest(HttpRequest& request) {
  if (!isMine(request)) {
    co_return StepOutcome::next();
  }
  co_return co_await handleRequest(request);
}

QCoro::Task<StepOutcome> KindInterceptor::onResponse(const HttpRequest& request, HttpResponse& response) {
  if (!isMine(request)) {
    co_return StepOutcome::next();
  }
  co_return co_await handleResponse(request, response);
}

QCoro::Task<StepOutcome> KindInterceptor::onError(const HttpRequest& request, RequestError& error) {
  if (!isMine(request)) {
    co_return StepOutcome::next();
  }
  co_return co_await handleError(request, error);
}

QCoro::Task<StepOutcome> KindInterceptor::handleRequest(HttpRequest&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> KindInterceptor::handleResponse(const HttpRequest&, HttpResponse&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> KindInterceptor::handleError(const HttpRequest&, RequestError&) {
  co_return StepOutcome::next();
}

}  // namespace lirafon
