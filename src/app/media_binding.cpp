#include "app/media_binding.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <clocale>
#include <cstdio>
#include <exception>

#include "core/logger.h"
#include "playback/mpv_library.h"

namespace lirafon {
namespace {

void printInstallHint() {
  std::fputs("libmpv could not be initialised. Install it with: sudo apt install libmpv2\n", stderr);
}

// The failure's text; empty when the library loaded.
QString loadFailure() {
  try {
    mpvLibrary();
    return {};
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
}

}  // namespace

bool initMediaBinding() {
  // libmpv refuses to create a handle under a numeric locale other than C, and Qt set the
  // user's locale when the application object was made.
  std::setlocale(LC_NUMERIC, "C");
  const bool installed = mpvLibraryInstalled();
  if (!installed) {
    printInstallHint();
  }
  return installed;
}

QCoro::Task<bool> loadMediaLibrary() {
  auto loading = QtConcurrent::run(loadFailure);
  const QString failure = co_await loading;
  if (!failure.isEmpty()) {
    logError(QStringLiteral("无法初始化 libmpv：") + failure);
    printInstallHint();
  }
  co_return failure.isEmpty();
}

}  // namespace lirafon
