#include "servers/token_refresh_interceptor.h"

#include <QUrlQuery>

namespace lirafon {

namespace {

void renewQuery(QueryItems& query, const QueryItems& renewed) {
  for (QueryItem& item : query) {
    for (const QueryItem& fresh : renewed) {
      if (item.name == fresh.name) {
        item.value = fresh.value;
      }
    }
  }
}

QUrl withRenewedQuery(const QUrl& url, const QueryItems& renewed) {
  QUrlQuery query(url);
  bool changed = false;
  for (const QueryItem& fresh : renewed) {
    if (query.hasQueryItem(fresh.name)) {
      query.removeAllQueryItems(fresh.name);
      query.addQueryItem(fresh.name, fresh.value.value_or(QString()));
      changed = true;
    }
  }
  if (!changed) {
    return url;
  }
  QUrl result = url;
  result.setQuery(query);
  return result;
}

}  // namespace

HttpRequest withRenewedAuth(HttpRequest request, const RequestAuth& auth) {
  for (const QString& name : request.extras.authHeaderNames) {
    request.headers.remove(name);
  }
  request.headers.merge(auth.headers);
  request.extras.authHeaderNames = auth.headers.names();
  renewQuery(request.query, auth.query);
  request.url = withRenewedQuery(request.url, auth.query);
  return request;
}

TokenRefreshInterceptor::TokenRefreshInterceptor(
    std::function<void()> onRefresh, std::optional<std::chrono::milliseconds> connectTimeout,
    std::optional<std::chrono::milliseconds> transferTimeout)
    : onRefresh_(std::move(onRefresh)) {
  resendClient_.setConnectTimeout(connectTimeout);
  resendClient_.setTransferTimeout(transferTimeout);
}

bool TokenRefreshInterceptor::qualifies(const RequestError& error) {
  return error.status() == 401 && static_cast<bool>(error.request.extras.tokenRefresh);
}

bool TokenRefreshInterceptor::isSentByRunningRefresh(const HttpRequest& request) const {
  return running_ && request.extras.owner == running_->owner &&
         request.sequence >= running_->firstLaterSequence;
}

QCoro::Task<StepOutcome> TokenRefreshInterceptor::onError(RequestError& error) {
  if (!qualifies(error) || isSentByRunningRefresh(error.request)) {
    co_return StepOutcome::next();
  }
  const auto pass = co_await gate_.enter();
  co_return co_await refreshAndResend(error);
}

QCoro::Task<StepOutcome> TokenRefreshInterceptor::refreshAndResend(RequestError& error) {
  if (onRefresh_) {
    onRefresh_();
  }
  const HttpRequest& failed = error.request;
  running_ = RunningRefresh{failed.extras.owner, HttpClient::nextSequence()};
  std::optional<StepOutcome> ending;
  bool refreshed = false;
  try {
    refreshed = co_await failed.extras.tokenRefresh();
  } catch (const RequestError& refreshError) {
    ending = StepOutcome::reject(refreshError);
  } catch (const std::exception& other) {
    ending = StepOutcome::reject(RequestError(
        RequestErrorKind::unknown, failed,
        QStringLiteral("The token refresh failed: ") + QString::fromUtf8(other.what())));
  }
  running_.reset();
  if (ending) {
    co_return std::move(*ending);
  }
  if (!refreshed) {
    co_return StepOutcome::next();
  }
  const RequestAuth auth = failed.extras.currentAuth ? failed.extras.currentAuth() : RequestAuth{};
  try {
    co_return StepOutcome::resolve(co_await resendClient_.exchange(withRenewedAuth(failed, auth)));
  } catch (const RequestError& resendError) {
    ending = StepOutcome::reject(resendError);
  }
  co_return std::move(*ending);
}

}  // namespace lirafon
