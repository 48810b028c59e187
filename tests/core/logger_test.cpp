#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include "core/logger.h"

namespace lirafon {
namespace {

QStringList fileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.isEmpty() || text.endsWith('\n'));
  text.chop(1);
  return text.split('\n');
}

class LoggerTest : public ::testing::Test {
 protected:
  // The logger outlives the test: it must not keep calling this fixture's clock.
  void TearDown() override {
    flushLogs();
    installLogger({dir_.path(), false, {}});
  }
  void install(bool debugMode) {
    installLogger({dir_.path(), debugMode, [this] { return QDateTime::fromMSecsSinceEpoch(now_.load()); }});
  }
  void setDay(int year, int month, int day) {
    now_ = QDateTime(QDate(year, month, day), QTime(23, 59, 59)).toMSecsSinceEpoch();
  }
  QString file(const QString& date) const { return dir_.filePath("lirafon-" + date + ".log"); }
  QStringList todaysLines() const { return fileLines(file(QDateTime::fromMSecsSinceEpoch(now_).toString("yyyy-MM-dd"))); }

  QTemporaryDir dir_;
  std::atomic<qint64> now_ = QDateTime(QDate(2025, 3, 31), QTime(12, 0)).toMSecsSinceEpoch();
};

TEST_F(LoggerTest, InfoLevelDropsDebugAndTrace) {
  install(false);
  logTrace("trace");
  logDebug("debug");
  logInfo("info {} %s");
  logWarning("warning");
  logError("error");
  flushLogs();
  const QStringList lines = todaysLines();
  ASSERT_EQ(lines.size(), 6);
  static const QRegularExpression timeLine(R"(^   INFO \d\d:\d\d:\d\d\.\d{3} \(\+0:00:\d\d\.\d{6}\)$)");
  EXPECT_TRUE(timeLine.match(lines[0]).hasMatch()) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "   INFO 💡 info {} %s");
  EXPECT_TRUE(lines[2].startsWith("WARNING "));
  EXPECT_EQ(lines[3], "WARNING ⚠️ warning");
  EXPECT_EQ(lines[5], "  ERROR ⛔ error");
  EXPECT_EQ(logFolderPath(), dir_.path());
}

TEST_F(LoggerTest, DebugModeAddsDebugButNeverTrace) {
  install(true);
  logTrace("trace");
  logDebug("debug");
  flushLogs();
  const QStringList lines = todaysLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1], "  DEBUG 🐛 debug");
}

TEST_F(LoggerTest, EntriesKeepCallOrderAndLines) {
  install(false);
  logInfo("one");
  logWarning("two\nlines");
  logInfo("");
  flushLogs();
  const QStringList lines = todaysLines();
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[1], "   INFO 💡 one");
  EXPECT_EQ(lines[3], "WARNING ⚠️ two");
  EXPECT_EQ(lines[4], "WARNING ⚠️ lines");
  EXPECT_EQ(lines[6], "   INFO 💡 ");
}

TEST_F(LoggerTest, FileIsNamedByTheDayOfWriting) {
  install(false);
  setDay(2025, 3, 31);
  logInfo("march");
  flushLogs();
  setDay(2025, 4, 1);
  logInfo("april");
  flushLogs();
  EXPECT_EQ(fileLines(file("2025-03-31")).value(1), "   INFO 💡 march");
  EXPECT_EQ(fileLines(file("2025-04-01")).value(1), "   INFO 💡 april");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(LoggerTest, FailedAppendIsLostWithoutRecursion) {
  const QString missing = dir_.filePath("gone");
  installLogger({missing, false, {}});
  EXPECT_NO_THROW(logError("lost"));
  flushLogs();
  EXPECT_FALSE(QDir(missing).exists());

  ASSERT_TRUE(QDir().mkpath(missing));
  logInfo("kept");
  flushLogs();
  const QStringList files = QDir(missing).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  // Only the new entry: the failure left no entry of its own behind.
  const QStringList lines = fileLines(missing + "/" + files[0]);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1], "   INFO 💡 kept");
}

TEST_F(LoggerTest, CallsFromOtherThreadsAreWrittenWhole) {
  install(false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        logInfo(QString("thread %1\nline %2").arg(t).arg(i));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  flushLogs();
  const QStringList lines = todaysLines();
  ASSERT_EQ(lines.size(), 4 * 50 * 3);
  for (int i = 0; i < lines.size(); i += 3) {
    EXPECT_TRUE(lines[i + 1].startsWith("   INFO 💡 thread "));
    EXPECT_TRUE(lines[i + 2].startsWith("   INFO 💡 line "));
  }
}

}  // namespace
}  // namespace lirafon
