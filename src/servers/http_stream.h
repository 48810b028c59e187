#pragma once

#include "servers/http_client.h"
#include "servers/http_request.h"

class QNetworkReply;

namespace lirafon {

// A request whose answer is read as it arrives (the local audio proxy relays media this way),
// on the client's network: its cookie rules and manual redirects hold, the stall timeout ends
// an answer that sends nothing for kAnswerStallTimeout, and the client aborts it when it goes
// away. The interceptor steps work on whole answers and are not run. The caller owns the reply.
QNetworkReply* openHttpStream(HttpClient& client, const HttpRequest& request);

}  // namespace lirafon
