#include "app/error_hook.h"

#include <QString>
#include <QtGlobal>

#include <exception>

#include "core/logger.h"
#include "servers/credential_mask.h"

namespace lirafon {
namespace {

QtMessageHandler previousHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

void logToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    logError(maskedUrisIn(message));
    if (type == QtFatalMsg) {
      flushLogs();
    }
  }
  if (previousHandler != nullptr) {
    previousHandler(type, context, message);
  }
}

void logUncaughtException() {
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& exception) {
      logError(QStringLiteral("未捕获的错误：") + maskedUrisIn(QString::fromUtf8(exception.what())));
    } catch (...) {
      logError(QStringLiteral("未捕获的错误"));
    }
    flushLogs();
  }
  if (previousTerminate != nullptr) {
    previousTerminate();
  }
  std::abort();
}

}  // namespace

void installErrorHook() {
  previousHandler = qInstallMessageHandler(logToolkitMessage);
  previousTerminate = std::set_terminate(logUncaughtException);
}

}  // namespace lirafon
