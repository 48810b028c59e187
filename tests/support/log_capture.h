#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/logger.h"

namespace lirafon::testing {

// The process logger at debug level, writing into a temp folder for one test.
class LogCapture {
 public:
  LogCapture() { installLogger(LoggerConfig{dir_.path(), true}); }
  // The writer thread must be done before the folder goes, or it makes the folder again.
  ~LogCapture() { flushLogs(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything logged so far.
  QString text() const {
    flushLogs();
    QString logged;
    for (const QFileInfo& file : QDir(dir_.path()).entryInfoList(QDir::Files)) {
      QFile log(file.filePath());
      if (log.open(QIODevice::ReadOnly)) {
        logged += QString::fromUtf8(log.readAll());
      }
    }
    return logged;
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace lirafon::testing
