#include "app/media_binding.h"

#include <QCoroFuture>
#include <QMessageBox>
#include <QThreadPool>
#include <QtConcurrent>

#include <clocale>
#include <cstdio>
#include <exception>

#include "core/logger.h"
#include "core/text_pair.h"

namespace lirafon {
namespace {

void printInstallHint() {
  std::fputs("libmpv could not be initialised. Install it with: sudo apt install libmpv2\n", stderr);
}

void showInstallHint() {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Lirafon"),
                  tr2(QStringLiteral("Lirafon 需要 libmpv 才能播放音乐，但未找到它。"),
                      QStringLiteral("Lirafon needs libmpv to play music, and it was not found.")));
  box.setInformativeText(tr2(QStringLiteral("请安装后再启动：sudo apt install libmpv2"),
                             QStringLiteral("Install it, then start Lirafon again: sudo apt install libmpv2")));
  box.exec();
}

// Its own thread: the shared pool decodes covers, and a cold load (most of a second from the disk)
// neither waits behind them nor holds one of their threads.
QThreadPool& mediaLibraryWorker() {
  static QThreadPool* worker = [] {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    return pool;
  }();
  return *worker;
}

// The failure's text; empty when the library loaded.
template <typename Load>
QString loadFailure(Load load) {
  try {
    load();
    return {};
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
}

}  // namespace

bool initMediaBinding(const std::function<bool()>& installed) {
  // libmpv refuses to create a handle under a numeric locale other than C, and Qt set the
  // user's locale when the application object was made.
  std::setlocale(LC_NUMERIC, "C");
  if (installed()) {
    return true;
  }
  printInstallHint();
  showInstallHint();
  return false;
}

QCoro::Task<bool> loadMediaLibrary() {
  auto loading = QtConcurrent::run(&mediaLibraryWorker(), [] { return loadFailure(mpvLibrary); });
  const QString failure = co_await loading;
  if (!failure.isEmpty()) {
    logError(QStringLiteral("无法初始化 libmpv：") + failure);
    printInstallHint();
  }
  co_return failure.isEmpty();
}

QCoro::Task<bool> loadSoundServerLibrary() {
  auto loading = QtConcurrent::run(&mediaLibraryWorker(), [] { return loadFailure(pulseLibrary); });
  const QString failure = co_await loading;
  if (!failure.isEmpty()) {
    logWarning(QStringLiteral("无法加载 libpulse：") + failure);
  }
  co_return failure.isEmpty();
}

void warmMediaLibrary() {
  mediaLibraryWorker().start([] {
    const LoaderPrefetch prefetch = prefetchMpvLibrary();
    logDebug(QStringLiteral("已预读 libmpv 及其依赖库：%1 个文件，%2 KB").arg(prefetch.files).arg(prefetch.bytes / 1024));
  });
}

void finishMediaLibraryWork(std::chrono::milliseconds deadline) {
  if (!mediaLibraryWorker().waitForDone(static_cast<int>(deadline.count()))) {
    logWarning(QStringLiteral("libmpv 的加载或预读在 %1 毫秒内没有结束，不再等待").arg(deadline.count()));
  }
}

}  // namespace lirafon
