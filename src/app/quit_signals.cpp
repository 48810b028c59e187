/*
 * Turns a termination signal into an ordinary quit: the handler writes one byte to a socket pair,
 * and a notifier on the other end calls quit from the event loop.
 */
#include "app/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lirafon {
namespace {

int quitSignalSockets[2] = {-1, -1};

// Only wakes the loop through the socket: nothing else is safe inside a signal handler.
void onQuitSignal(int) {
  const char byte = 1;
  if (::write(quitSignalSockets[1], &byte, 1) < 0) {
    return;
  }
}

}  // namespace

void quitOnSignals() {
  // Comes before the handlers are installed; if it fails, both signals keep the action they had.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalSockets) != 0) {
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  auto* notifier = new QSocketNotifier(quitSignalSockets[0], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
    char byte = 0;
    if (::read(quitSignalSockets[0], &byte, 1) >= 0) {
      QCoreApplication::quit();
    }
  });
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // Restartable system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace lirafon
