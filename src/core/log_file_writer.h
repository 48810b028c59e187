#pragma once

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lirafon {

// Appends log entries to the day's file "lirafon-<yyyy-MM-dd>.log" in one folder, on a thread
// of its own so no caller waits for the disk. The day is that of the moment of writing. An
// entry that cannot be written is lost; the writer never logs about itself.
class LogFileWriter {
 public:
  LogFileWriter(QString folder, std::function<QDateTime()> clock);
  ~LogFileWriter();
  LogFileWriter(const LogFileWriter&) = delete;
  LogFileWriter& operator=(const LogFileWriter&) = delete;

  const QString& folder() const { return folder_; }
  void append(std::string entry);
  // Blocks until every entry appended so far was written or dropped.
  void waitIdle();

 private:
  void run();
  void write(const std::string& entry) const;

  const QString folder_;
  const std::function<QDateTime()> clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace lirafon
