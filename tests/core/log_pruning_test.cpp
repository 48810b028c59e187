/*
 * Checks which entries log pruning deletes from a folder and which names count as log files. Files
 * get a chosen modification time, pruning runs against a fixed now, and the remaining listing is
 * compared as a whole, so both a missed and an extra deletion show up.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/log_pruning.h"

namespace lirafon {
namespace {

void writeFile(const QString& path, const QDateTime& modified) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("entry\n");
  file.flush();  // a later flush would set the modification time again
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(LogPruningTest, DeletesOnlyOwnLogFilesPastSevenDays) {
  QTemporaryDir logs;
  QTemporaryDir outside;
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime sixDays = now.addDays(-6);
  // About 7 days and 23 hours old, and expected to survive, while a file of eight full days goes:
  // age counts in whole days and must exceed seven.
  const QDateTime almostEight = now.addDays(-8).addSecs(3600);
  const QDateTime eightDays = now.addDays(-8);

  writeFile(logs.filePath("lirafon-2025-01-06.log"), sixDays);
  writeFile(logs.filePath("lirafon-2025-01-07.log"), almostEight);
  writeFile(logs.filePath("lirafon-2025-01-08.log"), eightDays);
  writeFile(logs.filePath("notes.txt"), eightDays);
  writeFile(logs.filePath("lirafon-2025-01-08.log.bak"), eightDays);
  // A link with a log file's name, pointing at an old file elsewhere.
  const QString target = outside.filePath("lirafon-2025-01-01.log");
  writeFile(target, eightDays);
  ASSERT_TRUE(QFile::link(target, logs.filePath("lirafon-2025-01-02.log")));
  // A directory with a matching name must stay too, as only regular files are pruned.
  ASSERT_TRUE(QDir(logs.path()).mkdir("lirafon-2025-01-03.log"));

  pruneOldLogFiles(logs.path(), now);

  // QDir::System also lists broken links, so the link would show up even if its target had been
  // deleted.
  const QStringList left = QDir(logs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  EXPECT_EQ(left.join(' ').toStdString(),
            "lirafon-2025-01-02.log lirafon-2025-01-03.log lirafon-2025-01-06.log lirafon-2025-01-07.log "
            "lirafon-2025-01-08.log.bak notes.txt");
  // Proves that pruning did not follow the link and delete the old file outside the folder.
  EXPECT_TRUE(QFile::exists(target));
}

TEST(LogPruningTest, RecognisesLogFileNames) {
  EXPECT_TRUE(isLogFileName("lirafon-2025-03-31.log"));
  EXPECT_FALSE(isLogFileName("lirafon-2025-3-31.log"));
  EXPECT_FALSE(isLogFileName("other-2025-03-31.log"));
  EXPECT_FALSE(isLogFileName("lirafon-2025-03-31.log.1"));
}

}  // namespace
}  // namespace lirafon
