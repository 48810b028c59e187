#pragma once

#include "servers/interceptor.h"

namespace lirafon {

// Prints every Audio Station request to the console (its session id masked) and checks every
// answer (see audioStationRefusalOf): a body that came as text is decoded as JSON first, and
// one that is not JSON fails with "Response parse error". A refused answer ends the call with
// a request error that carries MSErrorInfo and no answer, so that nothing of the answer (a
// two-factor token among it) travels further than its error info. Requests of other kinds
// pass untouched.
class AudioStationInterceptor : public KindInterceptor {
 public:
  AudioStationInterceptor() : KindInterceptor(MusicServerType::audioStation) {}

 protected:
  QCoro::Task<StepOutcome> handleRequest(HttpRequest& request) override;
  QCoro::Task<StepOutcome> handleResponse(const HttpRequest& request, HttpResponse& response) override;
};

}  // namespace lirafon
