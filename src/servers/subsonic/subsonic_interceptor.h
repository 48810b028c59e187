#pragma once

#include "servers/interceptor.h"

namespace lirafon {

// Turns every answer to a Subsonic request into a SubsonicResponse (kept in the answer's `data`)
// or into a request error carrying MSErrorInfo; classifies 404s and HTML error pages of the web
// server in front of it. Requests of other kinds pass untouched.
class SubsonicInterceptor : public KindInterceptor {
 public:
  SubsonicInterceptor() : KindInterceptor(MusicServerType::subsonic) {}

 protected:
  QCoro::Task<StepOutcome> handleResponse(const HttpRequest& request, HttpResponse& response) override;
  QCoro::Task<StepOutcome> handleError(const HttpRequest& request, RequestError& error) override;
};

}  // namespace lirafon
