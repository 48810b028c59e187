#pragma once

#include <functional>
#include <optional>

#include "servers/http_client.h"
#include "servers/interceptor.h"
#include "servers/serial_gate.h"

namespace lirafon {

// Recovers from status 401 on requests whose extras hold "tokenRefresh": runs `onRefresh`
// (the token-expired notice), then the refresh; when that gives true, sends the request once
// more with the authentication the refresh left (headers named in `authHeaderNames` and query
// members replaced from `currentAuth`) on a client without interceptors, and resolves the
// call with that answer. A false refresh lets the failure go on; a failing refresh or resend
// ends the call with its own error.
//
// Queued: such failures are handled one after another, in arrival order. Other failures pass
// at once, and so does a 401 of a request that the service sent after its running refresh
// began (the refresh's own sign-in), which would otherwise wait for itself.
class TokenRefreshInterceptor : public Interceptor {
 public:
  // The resend client takes the server client's timeouts, so that one stalled server cannot
  // hold the queue.
  TokenRefreshInterceptor(std::function<void()> onRefresh,
                          std::optional<std::chrono::milliseconds> connectTimeout,
                          std::optional<std::chrono::milliseconds> transferTimeout);

  QCoro::Task<StepOutcome> onError(const HttpRequest& request, RequestError& error) override;

 private:
  struct RunningRefresh {
    const void* owner;
    quint64 firstLaterSequence;
  };

  static bool qualifies(const HttpRequest& request, const RequestError& error);
  bool isSentByRunningRefresh(const HttpRequest& request) const;
  QCoro::Task<StepOutcome> refreshAndResend(HttpRequest failed);

  std::function<void()> onRefresh_;
  HttpClient resendClient_;
  SerialGate gate_;
  std::optional<RunningRefresh> running_;
};

// The request with its authentication replaced by `auth`.
HttpRequest withRenewedAuth(HttpRequest request, const RequestAuth& auth);

}  // namespace lirafon
