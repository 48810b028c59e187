#include "core/logger.h"

#include <QDir>
#include <QStandardPaths>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <mutex>
#include <vector>

#include "core/log_entry_format.h"
#include "core/log_file_writer.h"
#include "core/log_pruning.h"
#include "core/settings_store.h"

namespace lirafon {
namespace {

// Hands each formatted entry to the writer thread; the caller never touches the file.
class LogFileSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit LogFileSink(std::shared_ptr<LogFileWriter> writer) : writer_(std::move(writer)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t text;
    formatter_->format(msg, text);
    writer_->append(std::string(text.data(), text.size()));
  }
  void flush_() override {}

 private:
  std::shared_ptr<LogFileWriter> writer_;
};

struct PendingEntry {
  spdlog::log_clock::time_point time;
  spdlog::level::level_enum level;
  std::string message;
};

// Entries logged before the logger exists (the preferences store opens first) are kept and
// written once it does; a bound keeps a program that never sets it up from growing.
constexpr size_t maxPendingEntries = 1000;

struct LoggerState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<LogFileWriter> writer;
  std::vector<PendingEntry> pending;
};

LoggerState& state() {
  static auto* shared = new LoggerState;  // never destroyed: logging may happen during exit
  return *shared;
}

void logAt(spdlog::level::level_enum level, const QString& message) {
  LoggerState& s = state();
  std::shared_ptr<spdlog::logger> logger;
  {
    std::lock_guard lock(s.mutex);
    if (!s.logger) {
      if (s.pending.size() < maxPendingEntries) {
        s.pending.push_back({spdlog::log_clock::now(), level, message.toStdString()});
      }
      return;
    }
    logger = s.logger;
  }
  if (logger->should_log(level)) {
    const QByteArray text = message.toUtf8();
    logger->log(level, spdlog::string_view_t(text.constData(), static_cast<size_t>(text.size())));
  }
}

// Only a stored `debugMode` of exactly true turns debug logging on.
bool readDebugMode(const nlohmann::ordered_json& other) {
  const auto found = other.find("debugMode");
  if (found == other.end() || found->is_null()) {
    return false;
  }
  if (!found->is_boolean()) {
    throw SettingsDecodeError("debugMode of other is not a boolean");
  }
  return found->get<bool>();
}

}  // namespace

void logError(const QString& message) {
  logAt(spdlog::level::err, message);
}

void logWarning(const QString& message) {
  logAt(spdlog::level::warn, message);
}

void logInfo(const QString& message) {
  logAt(spdlog::level::info, message);
}

void logDebug(const QString& message) {
  logAt(spdlog::level::debug, message);
}

void logTrace(const QString& message) {
  logAt(spdlog::level::trace, message);
}

void installLogger(const LoggerConfig& config) {
  auto writer = std::make_shared<LogFileWriter>(config.folder, config.clock);
  auto logger = std::make_shared<spdlog::logger>("lirafon", std::make_shared<LogFileSink>(writer));
  logger->set_formatter(std::make_unique<LogEntryFormatter>(spdlog::log_clock::now()));
  logger->set_level(config.debugMode ? spdlog::level::debug : spdlog::level::info);

  LoggerState& s = state();
  std::shared_ptr<LogFileWriter> previous;
  {
    std::lock_guard lock(s.mutex);
    for (const PendingEntry& entry : s.pending) {
      logger->log(entry.time, {}, entry.level, entry.message);
    }
    s.pending.clear();
    s.logger = std::move(logger);
    previous = std::exchange(s.writer, std::move(writer));
  }
  if (previous) {
    previous->waitIdle();
  }
}

void setupLogger() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/lf_caches/logs");
    QDir().mkpath(folder);
    pruneOldLogFiles(folder, QDateTime::currentDateTime());
    bool debugMode = false;
    QString readFailure;
    try {
      debugMode = storedDebugMode();
    } catch (const std::exception& error) {
      // A damaged "other" group must not keep the program from starting: log at info level.
      readFailure = QString::fromUtf8(error.what());
    }
    installLogger({folder, debugMode, {}});
    if (!readFailure.isEmpty()) {
      logWarning(QStringLiteral("读取调试模式设置失败：") + readFailure);
    }
  });
}

bool storedDebugMode() {
  return loadSettingsGroup(QStringLiteral("other"), readDebugMode).value_or(false);
}

QString logFolderPath() {
  LoggerState& s = state();
  std::lock_guard lock(s.mutex);
  return s.writer ? s.writer->folder() : QString();
}

void flushLogs() {
  std::shared_ptr<LogFileWriter> writer;
  {
    LoggerState& s = state();
    std::lock_guard lock(s.mutex);
    writer = s.writer;
  }
  if (writer) {
    writer->waitIdle();
  }
}

}  // namespace lirafon
