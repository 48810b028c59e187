#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/start_up.h"
#include "app/window/root_app.h"
#include "core/logger.h"
#include "core/preferences_store.h"
#include "ui/view_set_up.h"

namespace {

int quitSignalSockets[2] = {-1, -1};

void onQuitSignal(int) {
  const char byte = 1;
  if (::write(quitSignalSockets[1], &byte, 1) < 0) {
    // Nothing more can be done safely inside a signal handler.
  }
}

// SIGTERM and SIGINT end the event loop the normal way, so pending settings and log entries
// are still written. The handler only wakes the loop through a socket.
void quitOnSignals(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalSockets) != 0) {
    return;
  }
  auto* notifier = new QSocketNotifier(quitSignalSockets[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte = 0;
    if (::read(quitSignalSockets[0], &byte, 1) >= 0) {
      QApplication::quit();
    }
  });
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lirafon");
  QApplication::setApplicationVersion(LIRAFON_VERSION);
  // A window hidden to the tray is no reason to quit; closing without a tray quits explicitly.
  QApplication::setQuitOnLastWindowClosed(false);
  quitOnSignals(app);
  lirafon::registerViews();
  lirafon::prepareProcess();
  lirafon::startApp();

  const int status = QApplication::exec();
  lirafon::destroyRootApp();
  lirafon::preferencesStore().sync();
  lirafon::flushLogs();
  return status;
}
