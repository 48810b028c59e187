#pragma once

#include <QString>

#include <optional>

#include "core/records/json_reader.h"
#include "servers/http_response.h"
#include "servers/ms_error_info.h"

namespace lirafon {

// Why an Audio Station answer counts as failed: the request error's message and error info.
struct AudioStationRefusal {
  QString message;
  MSErrorInfo errorInfo;
};

// The envelope check of every Audio Station answer. None when the answer passes: status 200
// and a "success" that is not false (an answer without "success" passes). Otherwise the
// failure its "error" object names: code 403 whose "errors"/"types" hold "otp" asks for a
// verification code (twoFactorRequired, with "errors"/"token" as data); every other code is
// "SU_" + the code (serverError), its message the types joined by "," or "unknown error".
// An answer without an "error" code is a serverError with the kind's default code.
std::optional<AudioStationRefusal> audioStationRefusalOf(int status, const OrderedJson& answer);

// The answer's JSON: as the answer check decoded it, or decoded here from the body when no
// check ran (a request sent again after a token refresh). Throws DocumentDecodeError.
OrderedJson answerJsonOf(const HttpResponse& response);

// The answer's "data" object; RecordReadError when it has none.
const OrderedJson& answerDataOf(const OrderedJson& answer);

}  // namespace lirafon
