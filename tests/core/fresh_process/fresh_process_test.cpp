#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/keychain_secret_store.h"
#include "core/logger.h"
#include "core/preferences_store.h"
#include "core/settings_store.h"

namespace lirafon {
namespace {

QString logText(const QString& folder) {
  QString text;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    QFile file(folder + "/" + name);
    if (file.open(QIODevice::ReadOnly)) {
      text += QString::fromUtf8(file.readAll());
    }
  }
  return text;
}

// Needs a process in which no logger was installed yet, so it comes first in this binary.
TEST(EarlyLogTest, EntriesBeforeTheLoggerAreWrittenOnceItExists) {
  logWarning("before the logger");
  logDebug("dropped by the level");
  QTemporaryDir logs;
  installLogger({logs.path(), false});
  logInfo("after");
  flushLogs();
  const QStringList lines = logText(logs.path()).split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[1], "WARNING ⚠️ before the logger");
  EXPECT_EQ(lines[3], "   INFO 💡 after");
}

TEST(SetupLoggerTest, PrunesOldFilesAndSurvivesADamagedOtherGroup) {
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());  // the test-mode data dir lives under HOME
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/lf_caches/logs";
  ASSERT_TRUE(folder.startsWith(home.path()));
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile old(folder + "/lirafon-2020-01-01.log");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-8), QFileDevice::FileModificationTime));
  old.close();
  openPreferencesStore(home.filePath("prefs.ini"));
  saveSettings("other", {{"debugMode", "yes"}});

  setupLogger();
  logDebug("not at info level");
  flushLogs();

  EXPECT_EQ(logFolderPath(), folder);
  EXPECT_FALSE(QFile::exists(old.fileName()));
  const QString text = logText(folder);
  EXPECT_TRUE(text.contains("WARNING ⚠️ 读取调试模式设置失败：")) << text.toStdString();
  EXPECT_FALSE(text.contains("not at info level"));
}

TEST(KeychainFallbackTest, SecretsStayInMemoryAndOneWarningIsLogged) {
  // Set before this process first talks to D-Bus, which it does only through the keychain.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lirafon-test-bus");
  QTemporaryDir logs;
  installLogger({logs.path(), false});

  KeychainSecretStore store("lirafon-test");
  EXPECT_FALSE(QCoro::waitFor(store.keychainUsable()));
  QCoro::waitFor(store.store("server-password", "hunter2-secret"));
  QCoro::waitFor(store.store("server-token", "token-secret"));
  EXPECT_EQ(QCoro::waitFor(store.read("server-password")), "hunter2-secret");
  EXPECT_EQ(QCoro::waitFor(store.read("server-token")), "token-secret");
  QCoro::waitFor(store.remove("server-password"));
  EXPECT_EQ(QCoro::waitFor(store.read("server-password")), std::nullopt);

  // A new store object (a new run) finds nothing: nothing went anywhere but memory.
  KeychainSecretStore nextRun("lirafon-test");
  EXPECT_EQ(QCoro::waitFor(nextRun.read("server-token")), std::nullopt);

  flushLogs();
  const QString text = logText(logs.path());
  EXPECT_EQ(text.count(QStringLiteral("安全存储不可用")), 2) << text.toStdString();  // once per store object
  EXPECT_FALSE(text.contains("secret"));
}

}  // namespace
}  // namespace lirafon
