#pragma once

#include "servers/http_client.h"

namespace lirafon {

// The process's client for every request that is not a server service's (custom lyric and
// cover API, cover redirects, downloads and the song cache, translation, update check,
// quotes). Created on first use with the stall timeout of the server client
// (kAnswerStallTimeout), no connect timeout and no interceptors; start-up sets its connect
// timeout to 3 s and adds the RequestLogInterceptor.
HttpClient& generalHttpClient();

}  // namespace lirafon
