#include "app/media_binding.h"

#include <mpv/client.h>

#include <clocale>
#include <cstdio>

namespace lirafon {

bool initMediaBinding() {
  // libmpv refuses to create a handle under a numeric locale other than C, and Qt set the
  // user's locale when the application object was made.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* handle = mpv_create();
  if (handle == nullptr) {
    std::fputs("libmpv could not be initialised. Install it with: sudo apt install libmpv2\n", stderr);
    return false;
  }
  mpv_destroy(handle);
  return true;
}

}  // namespace lirafon
