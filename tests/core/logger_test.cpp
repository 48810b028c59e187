#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>

#include "core/log_file_name.h"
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

QString dayText(const QDate& day) {
  return day.toString("yyyy-MM-dd");
}

class LoggerTest : public ::testing::Test {
 protected:
  void TearDown() override { flushLogs(); }
  void install(bool debugMode) { installLogger({dir_.path(), debugMode}); }
  // The lines of the day's file, read after everything logged so far was written.
  QStringList todaysLines() {
    const QString before = dayText(QDate::currentDate());
    flushLogs();
    const QStringList files = QDir(dir_.path()).entryList(QDir::Files);
    // Only across midnight may the entries be split into two files.
    if (files.size() != 1) {
      ADD_FAILURE() << files.join(", ").toStdString();
      return {};
    }
    const QString after = dayText(QDate::currentDate());
    EXPECT_TRUE(files[0] == "lirafon-" + before + ".log" || files[0] == "lirafon-" + after + ".log") << files[0].toStdString();
    return fileLines(dir_.filePath(files[0]));
  }

  QTemporaryDir dir_;
};

TEST_F(LoggerTest, InfoLevelDropsDebugAndTrace) {
  install(false);
  logTrace("trace");
  logDebug("debug");
  logInfo("info {} %s");
  logWarning("warning");
  logError("error");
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
  const QStringList lines = todaysLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1], "  DEBUG 🐛 debug");
}

TEST_F(LoggerTest, EntriesKeepCallOrderAndLines) {
  install(false);
  logInfo("one");
  logWarning("two\nlines");
  logInfo("");
  const QStringList lines = todaysLines();
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[1], "   INFO 💡 one");
  EXPECT_EQ(lines[3], "WARNING ⚠️ two");
  EXPECT_EQ(lines[4], "WARNING ⚠️ lines");
  EXPECT_EQ(lines[6], "   INFO 💡 ");
}

TEST(LogFileNameTest, NamesTheFileOfEachDayInTheFolder) {
  struct Case {
    int year, month, day;
    const char* name;
  };
  for (const Case& c : {Case{2025, 3, 31, "/logs/lirafon-2025-03-31.log"},
                        Case{2025, 4, 1, "/logs/lirafon-2025-04-01.log"},
                        Case{2026, 1, 5, "/logs/lirafon-2026-01-05.log"}}) {
    std::tm day{};
    day.tm_year = c.year - 1900;
    day.tm_mon = c.month - 1;
    day.tm_mday = c.day;
    day.tm_hour = 23;
    EXPECT_EQ(LogFileName::calc_filename("/logs", day), c.name);
  }
}

TEST_F(LoggerTest, AFileThatCannotBeOpenedLosesItsEntriesWithoutAWord) {
  QTemporaryDir elsewhere;
  QFile blocker(elsewhere.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString impossible = elsewhere.filePath("file/logs");
  installLogger({impossible, false});
  EXPECT_NO_THROW(logError("lost"));
  flushLogs();
  EXPECT_EQ(logFolderPath(), impossible);
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"file"});
  EXPECT_EQ(blocker.size(), 0);

  // The next logger writes again, and the failure left no entry of its own behind.
  install(false);
  logInfo("kept");
  const QStringList lines = todaysLines();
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
  const QStringList lines = todaysLines();
  ASSERT_EQ(lines.size(), 4 * 50 * 3);
  for (int i = 0; i < lines.size(); i += 3) {
    EXPECT_TRUE(lines[i + 1].startsWith("   INFO 💡 thread "));
    EXPECT_TRUE(lines[i + 2].startsWith("   INFO 💡 line "));
  }
}

}  // namespace
}  // namespace lirafon
