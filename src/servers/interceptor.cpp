#include "servers/interceptor.h"

namespace lirafon {

QCoro::Task<StepOutcome> Interceptor::onRequest(HttpRequest&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> Interceptor::onResponse(HttpResponse&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> Interceptor::onError(RequestError&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> QueuedInterceptor::onRequest(HttpRequest& request) {
  const auto pass = co_await requestGate_.enter();
  co_return co_await handleRequest(request);
}

QCoro::Task<StepOutcome> QueuedInterceptor::onResponse(HttpResponse& response) {
  const auto pass = co_await responseGate_.enter();
  co_return co_await handleResponse(response);
}

QCoro::Task<StepOutcome> QueuedInterceptor::onError(RequestError& error) {
  const auto pass = co_await errorGate_.enter();
  co_return co_await handleError(error);
}

QCoro::Task<StepOutcome> QueuedInterceptor::handleRequest(HttpRequest&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> QueuedInterceptor::handleResponse(HttpResponse&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> QueuedInterceptor::handleError(RequestError&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> KindInterceptor::onRequest(HttpRequest& request) {
  if (!isMine(request)) {
    co_return StepOutcome::next();
  }
  co_return co_await handleRequest(request);
}

QCoro::Task<StepOutcome> KindInterceptor::onResponse(HttpResponse& response) {
  if (!isMine(response.request)) {
    co_return StepOutcome::next();
  }
  co_return co_await handleResponse(response);
}

QCoro::Task<StepOutcome> KindInterceptor::onError(RequestError& error) {
  if (!isMine(error.request)) {
    co_return StepOutcome::next();
  }
  co_return co_await handleError(error);
}

QCoro::Task<StepOutcome> KindInterceptor::handleRequest(HttpRequest&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> KindInterceptor::handleResponse(HttpResponse&) {
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> KindInterceptor::handleError(RequestError&) {
  co_return StepOutcome::next();
}

}  // namespace lirafon
