#pragma once

#include <QString>

namespace lirafon {

// The five logging operations. Each hands its message to the one process logger and returns
// at once; the entry reaches the daily log file later, from the logger's writer thread.
void logError(const QString& message);
void logWarning(const QString& message);
void logInfo(const QString& message);
void logDebug(const QString& message);
void logTrace(const QString& message);

// Start-up step, run once after the preferences store is open: fixes the log folder
// (application-support dir + "lf_caches/logs"), creates it, deletes log files older than
// 7 days and creates the logger, at debug level when the stored "other" group has
// `debugMode` true, else at info level. Later calls do nothing.
void setupLogger();

// Whether the stored "other" group turns debug logging on: only a `debugMode` of exactly true.
// Throws when the group is not a JSON object or `debugMode` is neither a boolean nor null.
bool storedDebugMode();

// The folder fixed by `setupLogger` (empty before it ran).
QString logFolderPath();

struct LoggerConfig {
  QString folder;
  bool debugMode = false;
};

// Creates (or replaces) the process logger: spdlog's asynchronous logger with a daily file
// sink, appending each entry to "lirafon-" + yyyy-MM-dd + ".log" in the folder (made when
// missing), the file changing at local midnight. An entry that cannot be written (the file
// cannot be opened, the disk is full) is lost without a word. `setupLogger` uses it; tests use it with a temp folder. Entries logged
// before any logger existed are written through the new one.
void installLogger(const LoggerConfig& config);

// Blocks until every entry logged so far has been written (or failed to be written, or was
// dropped because far too many waited).
void flushLogs();

}  // namespace lirafon
