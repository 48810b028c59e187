#include "app/media_binding.h"

#include <QCoroFuture>
#include <QLibrary>
#include <QtConcurrent>

#include <mpv/client.h>

#include <clocale>
#include <cstdio>

namespace lirafon {
namespace {

constexpr int kLibmpvVersion = 2;

bool loadAndCheckLibmpv() {
  QLibrary library(QStringLiteral("mpv"), kLibmpvVersion);
  // Kept loaded for the players; a second load by them only takes a reference.
  library.setLoadHints(QLibrary::PreventUnloadHint);
  const auto create = reinterpret_cast<decltype(&mpv_create)>(library.resolve("mpv_create"));
  const auto destroy = reinterpret_cast<decltype(&mpv_destroy)>(library.resolve("mpv_destroy"));
  if (create == nullptr || destroy == nullptr) {
    return false;
  }
  mpv_handle* handle = create();
  if (handle == nullptr) {
    return false;
  }
  destroy(handle);
  return true;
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
