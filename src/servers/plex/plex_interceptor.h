#pragma once

#include "servers/interceptor.h"

namespace lirafon {

// The error step of Plex requests: writes "Plex Error [method] address [status]" and the answer
// body to the debug console, and turns the account service's two-factor answer (status 401, an
// XML body with an "error" element of code "1029") into a request error of the kind
// twoFactorRequired carrying the service's message. Every other failure goes on as it came.
class PlexInterceptor : public KindInterceptor {
 public:
  PlexInterceptor() : KindInterceptor(MusicServerType::plex) {}

 protected:
  QCoro::Task<StepOutcome> handleError(const HttpRequest& request, RequestError& error) override;
};

}  // namespace lirafon
