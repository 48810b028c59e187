#include "app/media_binding.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <clocale>
#include <cstdio>
#include <exception>

#include "playback/mpv_library.h"

namespace lirafon {
namespace {

bool loadAndCheckLibmpv() {
  try {
    const MpvLibrary& mpv = mpvLibrary();
    mpv_handle* handle = mpv.create();
    if (handle == nullptr) {
      return false;
    }
    mpv.terminateDestroy(handle);
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return false;
  }
}

}  // namespace

QCoro::Task<bool> initMediaBinding() {
  // libmpv refuses to create a handle under a numeric locale other than C, and Qt set the
  // user's locale when the application object was made.
  std::setlocale(LC_NUMERIC, "C");
  auto loading = QtConcurrent::run(loadAndCheckLibmpv);
  const bool ready = co_await loading;
  if (!ready) {
    std::fputs("libmpv could not be initialised. Install it with: sudo apt install libmpv2\n", stderr);
  }
  co_return ready;
}

}  // namespace lirafon
