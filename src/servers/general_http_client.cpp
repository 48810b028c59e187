#include "servers/general_http_client.h"

namespace lirafon {

HttpClient& generalHttpClient() {
  static HttpClient* client = [] {
    auto* made = new HttpClient();
    made->setTransferTimeout(kAnswerStallTimeout);
    return made;
  }();
  return *client;
}

}  // namespace lirafon
