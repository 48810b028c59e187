#include "app/start_up.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/logger.h"
#include "core/memory_secret_store.h"
#include "core/preferences_store.h"
#include "core/registry/host_switched_event.h"
#include "core/registry/server_registry.h"
#include "core/secret_store.h"
#include "core/settings/app_settings.h"
#include "library/library_database.h"
#include "servers/general_http_client.h"
#include "servers/music_service_factory.h"
#include "servers/request_log_interceptor.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

const char* const registryWithOneServer = R"({
  "deviceId": "dev123", "clientName": "Lirafon", "clientVersion": "0.1.0", "device": "Book",
  "deviceName": "desk", "osVersion": "1,2", "currentServerId": "p1",
  "servers": [{"id": "p1", "directMode": false, "serverType": 1, "hosts": ["http://127.0.0.1:1"],
               "credentials": [{"username": "ann", "password": null}], "username": "ann"}]})";

QString textOfFiles(const QString& folder) {
  flushLogs();
  QString text;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files)) {
    QFile file(entry.filePath());
    if (file.open(QIODevice::ReadOnly)) {
      text += QString::fromUtf8(file.readAll());
    }
  }
  return text;
}

// Each of the texts appears in the log, in the order given.
void expectInOrder(const QString& log, const QStringList& texts) {
  qsizetype previous = -1;
  for (const QString& text : texts) {
    const qsizetype at = log.indexOf(text, previous + 1);
    ASSERT_GT(at, previous) << text.toStdString() << " missing or out of order in\n" << log.toStdString();
    previous = at;
  }
}

// A machine of its own for each test: a throw-away home (which holds the test-mode data and
// config folders), an in-memory secure store and fresh process settings.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("HOME", home_.path().toLocal8Bit());
    ASSERT_TRUE(appDataFolder().startsWith(home_.path()));
    setSecretStore(std::make_shared<MemorySecretStore>());
    appSettings() = AppSettings();
    QCoreApplication::setApplicationVersion("9.8.7");
  }
  void TearDown() override {
    ServerManager::instance().setServiceFactory({});
    flushLogs();
  }

  static QString appDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  }
  // Logs into a folder of this test, for the steps that run without the logger set-up.
  QString installTestLogger() {
    const QString folder = home_.filePath("test-logs");
    QDir().mkpath(folder);
    installLogger({folder, false});
    return folder;
  }

  QTemporaryDir home_;
};

TEST_F(StartUpTest, RunsItsStepsInOrderAndWiresTheServices) {
  const auto outcome = testing::outcomeOf(startApp());
  ASSERT_FALSE(outcome.failed());

  const QString logFolder = appDataFolder() + "/lf_caches/logs";
  EXPECT_EQ(logFolderPath(), logFolder);
  expectInOrder(textOfFiles(logFolder),
                {QString::fromUtf8("   INFO 💡 当前版本：9.8.7，构建次数："), "正在创建数据库, 版本：16",
                 "数据库版本：16", "应用初始化完毕"});
  EXPECT_EQ(preferencesStore().filePath(), defaultPreferencesPath());
  EXPECT_EQ(preferencesStore().integer("version"), 1);
  ASSERT_NE(appDatabase(), nullptr);
  EXPECT_EQ(appDatabase()->path(), appDataFolder() + "/lirafon.db");

  ServerRegistry* registry = appSettings().serverRegistry().get();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(ServerManager::instance().registry(), registry);
  registry->onChanged();
  EXPECT_TRUE(preferencesStore().text("music_server")) << "a changed registry is saved";
  registry->onHostSwitched(HostSwitchedEvent{.isMainHost = false});
  QCoreApplication::processEvents();
  EXPECT_TRUE(ServerConnectionMonitor::instance().usingBackupHost()) << "host switches reach the monitor";
  ServerManager::instance().onTokenExpired();
  EXPECT_TRUE(textOfFiles(logFolder).contains("WARNING ⚠️ Token过期或验证失败"));

  EXPECT_EQ(generalHttpClient().connectTimeout(), std::chrono::seconds(3));
  const auto& interceptors = generalHttpClient().interceptors();
  EXPECT_TRUE(std::any_of(interceptors.begin(), interceptors.end(), [](const auto& interceptor) {
    return dynamic_cast<RequestLogInterceptor*>(interceptor.get()) != nullptr;
  }));
}

// As the start-up has it: the server step's failure is logged and the later steps still run.
TEST_F(StartUpTest, AFailingServerStepIsLoggedAndTheRestStillRuns) {
  const QString logFolder = installTestLogger();
  openPreferencesStore(home_.filePath("prefs.ini"));
  preferencesStore().setText("music_server", registryWithOneServer);
  // Only the attach step meets the failure: the database step asks for the current kind again.
  auto failures = std::make_shared<int>(1);
  ServerManager::instance().setServiceFactory(
      [failures](std::shared_ptr<ServerProfile> profile, HttpClient& client) -> std::shared_ptr<MusicService> {
        if ((*failures)-- > 0) {
          throw std::runtime_error("no service for this kind");
        }
        return createMusicService(std::move(profile), client);
      });

  ASSERT_FALSE(testing::outcomeOf(startServices()).failed());

  const QString log = textOfFiles(logFolder);
  expectInOrder(log, {"当前版本：", "初始化音乐服务接口失败：no service for this kind", "数据库版本：16",
                      "应用初始化完毕"});
  EXPECT_FALSE(log.contains("初始化全局信息失败"));
}

// A step that fails outside the server step ends the sequence: the guard logs it, the later
// steps do not run and the start-up still reaches the window.
TEST_F(StartUpTest, AFailingDatabaseEndsTheSequenceInsideTheGuard) {
  const QString logFolder = installTestLogger();
  openPreferencesStore(home_.filePath("prefs.ini"));
  QDir().mkpath(QFileInfo(appDataFolder()).path());
  QFile blocker(appDataFolder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the data folder belongs";
  blocker.close();
  setAppDatabase(nullptr);
  generalHttpClient().setConnectTimeout(std::nullopt);

  ASSERT_FALSE(testing::outcomeOf(startServices()).failed());

  const QString log = textOfFiles(logFolder);
  expectInOrder(log, {"当前版本：", "初始化全局信息失败: "});
  EXPECT_FALSE(log.contains("应用初始化完毕"));
  EXPECT_EQ(appDatabase(), nullptr);
  EXPECT_EQ(generalHttpClient().connectTimeout(), std::nullopt) << "the later steps did not run";
}

}  // namespace
}  // namespace lirafon
