#include "servers/masked_request.h"

#include "servers/credential_mask.h"
#include "servers/http_request.h"

namespace lirafon {

MaskedRequest::MaskedRequest(const HttpRequest& request)
    : method(request.method.toUpper()),
      uri(maskedUri(request.fullUrl())),
      headers(maskedHeaders(request.headers)) {}

}  // namespace lirafon
