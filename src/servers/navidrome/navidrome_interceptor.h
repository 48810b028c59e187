#pragma once

#include "servers/interceptor.h"

namespace lirafon {

// Writes every failed Navidrome request to the console as "Navidrome Error [<method>] <path>
// [<status or null>]" and classifies it: a 401 is a refused user name or password, an answer
// whose JSON object names an "error" carries that text. Answers and other kinds pass untouched.
class NavidromeInterceptor : public KindInterceptor {
 public:
  NavidromeInterceptor() : KindInterceptor(MusicServerType::navidrome) {}

 protected:
  QCoro::Task<StepOutcome> handleError(const HttpRequest& request, RequestError& error) override;
};

}  // namespace lirafon
