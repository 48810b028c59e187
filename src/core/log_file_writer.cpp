#include "core/log_file_writer.h"

#include <QFile>

#include "core/text_format.h"

namespace lirafon {
namespace {

// Far more than a healthy disk ever falls behind; past it new entries are dropped rather
// than letting a stalled disk grow memory without bound.
constexpr size_t maxQueuedEntries = 20'000;

}  // namespace

LogFileWriter::LogFileWriter(QString folder, std::function<QDateTime()> clock)
    : folder_(std::move(folder)),
      clock_(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }),
      thread_([this] { run(); }) {}

LogFileWriter::~LogFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void LogFileWriter::append(std::string entry) {
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= maxQueuedEntries) {
      return;
    }
    queue_.push_back(std::move(entry));
  }
  wake_.notify_one();
}

void LogFileWriter::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void LogFileWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) {
      return;  // stopping, and everything queued was written
    }
    const std::string entry = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    write(entry);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) {
      idle_.notify_all();
    }
  }
}

void LogFileWriter::write(const std::string& entry) const {
  QFile file(folder_ + QStringLiteral("/lirafon-") + formatDate(clock_(), QStringLiteral("yyyy-MM-dd")) +
             QStringLiteral(".log"));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    file.write(entry.data(), static_cast<qint64>(entry.size()));
  }
}

}  // namespace lirafon
