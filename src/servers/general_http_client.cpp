#include "servers/general_http_client.h"

namespace lirafon {

HttpClient& generalHttpClient() {
  static HttpClient* client = new HttpClient();
  return *client;
}

}  // namespace lirafon
