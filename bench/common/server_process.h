#pragma once

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

namespace lirafon {

// A benchmark's fake server in a child process of its own, so that neither its CPU time, nor
// its memory, nor its turns of an event loop count for the program measured.
class ServerProcess {
 public:
  // What the child is given: the pipe to tell its port on, and the one the parent closes to end it.
  struct Pipes {
    int portWrite;
    int controlRead;
  };
  // The child's body, run before any application object exists in the parent: it makes its own
  // application and server, then calls serveUntilParentEnds; its result is the child's status.
  using Serve = std::function<int(const Pipes&)>;

  explicit ServerProcess(const Serve& serve) {
    int portPipe[2];
    int controlPipe[2];
    if (pipe(portPipe) != 0 || pipe(controlPipe) != 0) {
      std::perror("pipe");
      return;
    }
    child_ = fork();
    if (child_ < 0) {
      std::perror("fork");
      return;
    }
    if (child_ == 0) {
      close(portPipe[0]);
      close(controlPipe[1]);
      _exit(serve(Pipes{portPipe[1], controlPipe[0]}));
    }
    close(portPipe[1]);
    close(controlPipe[0]);
    control_ = controlPipe[1];
    quint16 port = 0;
    if (read(portPipe[0], &port, sizeof port) == sizeof port) {
      port_ = port;
    } else {
      std::fprintf(stderr, "the fake server did not start\n");
    }
    close(portPipe[0]);
  }

  ~ServerProcess() {
    if (control_ >= 0) {
      close(control_);
    }
    if (child_ > 0) {
      waitpid(child_, nullptr, 0);
    }
  }

  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // None when the child did not start its server.
  std::optional<quint16> port() const { return port_; }

  // In the child: tells the parent the port, then serves until the parent closes its end (or
  // for 20 minutes at most, should the parent hang).
  static void serveUntilParentEnds(QCoreApplication& app, quint16 port, const Pipes& pipes) {
    if (write(pipes.portWrite, &port, sizeof port) != sizeof port) {
      return;
    }
    close(pipes.portWrite);
    QSocketNotifier control(pipes.controlRead, QSocketNotifier::Read);
    QObject::connect(&control, &QSocketNotifier::activated, &app, [&app, &pipes] {
      char byte = 0;
      if (read(pipes.controlRead, &byte, 1) <= 0) {
        app.quit();
      }
    });
    QTimer::singleShot(std::chrono::minutes(20), &app, &QCoreApplication::quit);
    app.exec();
  }

 private:
  pid_t child_ = -1;
  int control_ = -1;
  std::optional<quint16> port_;
};

}  // namespace lirafon
