#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "servers/interceptor.h"

namespace lirafon {

// The general client's interceptor: logs every request but HEAD at debug level as
// "GET:<address>" (credentials masked), and keeps the exchanges with the custom lyric address
// (answers and failures alike) as the last request record while that address is set and not
// blank. Never stops a call.
class RequestLogInterceptor : public Interceptor {
 public:
  // Gives the custom lyric address ("lyricUrl" of the custom API settings) when it runs.
  explicit RequestLogInterceptor(std::function<std::optional<QString>()> lyricUrl);

  QCoro::Task<StepOutcome> onRequest(HttpRequest& request) override;
  QCoro::Task<StepOutcome> onResponse(const HttpRequest& request, HttpResponse& response) override;
  QCoro::Task<StepOutcome> onError(const HttpRequest& request, RequestError& error) override;

 private:
  std::function<std::optional<QString>()> lyricUrl_;
};

// The server client's own logging: each failed request's address (masked) and error go to
// the console, not to the log file.
class ConsoleErrorLogInterceptor : public Interceptor {
 public:
  QCoro::Task<StepOutcome> onError(const HttpRequest& request, RequestError& error) override;
};

}  // namespace lirafon
