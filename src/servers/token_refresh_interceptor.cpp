/*
 * Failures enter at onError, which passes on those a refresh cannot help and sends the rest
 * through the gate. refreshAndResend then awaits the request's own refresh, with running_ set for
 * just that time, and resends a copy that withRenewedAuth has rewritten. running_ is tested before
 * the gate is entered, so a request the refresh depends on does not queue behind it.
 */
#include "servers/token_refresh_interceptor.h"

#include <QUrlQuery>

namespace lirafon {

namespace {

// Overwrites values in place and adds nothing: a renewed name the request did not carry stays out,
// and a name it carries twice gets the new value both times.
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
      // The renewed item goes to the end, and repeats of its name shrink to one: "t=old&a=1&t=old"
      // becomes "a=1&t=new".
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
  // The old names go first, since the merge alone would leave a header that the new authentication
  // no longer uses.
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

bool TokenRefreshInterceptor::qualifies(const HttpRequest& request, const RequestError& error) {
  return error.status() == 401 && static_cast<bool>(request.extras.tokenRefresh);
}

bool TokenRefreshInterceptor::isSentByRunningRefresh(const HttpRequest& request) const {
  // With firstLaterSequence at 8, the owner's request 7 still queues for its turn, while its
  // request 8 passes at once.
  return running_ && request.extras.owner == running_->owner &&
         request.sequence >= running_->firstLaterSequence;
}

QCoro::Task<StepOutcome> TokenRefreshInterceptor::onError(const HttpRequest& request, RequestError& error) {
  if (!qualifies(request, error) || isSentByRunningRefresh(request)) {
    co_return StepOutcome::next();
  }
  // The resend needs the request in the clear, which the error no longer holds.
  HttpRequest failed = request;
  // Held in a local until this coroutine ends, so that one turn covers both the refresh and the
  // resend.
  const auto pass = co_await gate_.enter();
  auto refresh = refreshAndResend(std::move(failed));
  co_return co_await refresh;
}

QCoro::Task<StepOutcome> TokenRefreshInterceptor::refreshAndResend(HttpRequest failed) {
  if (onRefresh_) {
    onRefresh_();
  }
  // Must be set before tokenRefresh is called, because the requests it sends are compared with
  // this record.
  running_ = RunningRefresh{failed.extras.owner, HttpClient::nextSequence()};
  // The handlers store their outcome here instead of returning, so that running_ is reset after a
  // caught failure as well as after a success.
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
  // Read only after the refresh, which may have changed it. Without a currentAuth the old
  // authentication headers are removed and none take their place.
  const RequestAuth auth = failed.extras.currentAuth ? failed.extras.currentAuth() : RequestAuth{};
  try {
    auto resend = resendClient_.exchange(withRenewedAuth(std::move(failed), auth));
    co_return StepOutcome::resolve(co_await resend);
  } catch (const RequestError& resendError) {
    ending = StepOutcome::reject(resendError);
  }
  co_return std::move(*ending);
}

}  // namespace lirafon
