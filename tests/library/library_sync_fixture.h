/*
 * Runs library syncs against a fake server and exposes what they leave behind: database rows, log
 * text and recorded task events. A test calls serve() to put a generated library on the server,
 * then syncAll(), which delivers pending events before it returns, so that assertions can follow
 * directly. Settings and the default locale live outside the fixture, so set-up resets them before
 * each test.
 */
#pragma once

#include <QCoreApplication>
#include <QLocale>

#include <memory>

#include "core/background_task_event.h"
#include "core/enums.h"
#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "library/library_sync_service.h"
#include "library/sql_values.h"
#include "repository_fixture.h"
#include "support/fake_subsonic_library.h"

namespace lirafon {

// The repository fixture with a sync service of its own, fresh sync settings, the English locale
// and every BackgroundTaskEvent recorded.
class LibrarySyncTest : public RepositoryTest {
 protected:
  void SetUp() override {
    RepositoryTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English));
    appSettings().dataFetchSettings() = DataFetchSettings{};
    appSettings().librarySettings()->setValue(LibrarySettings{});
    appEventBus().subscribe<BackgroundTaskEvent>(&listener_,
                                                 [this](const BackgroundTaskEvent& event) { events << event; });
  }

  void TearDown() override {
    // Null when the test never called serve().
    if (library) {
      EXPECT_TRUE(library->problems().isEmpty()) << library->problems().join("\n").toStdString();
    }
    QLocale::setDefault(QLocale::system());
    RepositoryTest::TearDown();
  }

  testing::FakeSubsonicLibrary& serve(testing::LibraryShape shape) {
    // A second call replaces the library, so a reference from an earlier call dangles.
    library = std::make_unique<testing::FakeSubsonicLibrary>(server, shape);
    return *library;
  }

  void useLegacySignIn() { profile->currentCredentials()->legacyAuth = true; }

  void syncAll(bool force = false) {
    run(sync->syncAll(force));
    deliverEvents();
  }

  static void deliverEvents() { QCoreApplication::processEvents(); }

  qint64 rowCount(const QString& table) {
    // The name is joined into the SQL, not bound: pass only a literal table name.
    return onDb([table](SQLite::Database& c) { return queryInteger(c, QStringLiteral("SELECT count(*) FROM ") + table); });
  }

  // The first column of every row of the query, as text.
  QStringList column(const QString& sql) {
    return onDb([sql](SQLite::Database& c) {
      QStringList values;
      for (const QVariantMap& row : queryRows(c, sql)) {
        // QVariantMap sorts by key, so first() follows column names, not the SELECT order: select
        // a single column.
        values << row.first().toString();
      }
      return values;
    });
  }

  // The events of one type: "start" or "end" for those without a message, else the message.
  QStringList eventsOf(BackgroundTaskType type) const {
    QStringList described;
    for (const BackgroundTaskEvent& event : events) {
      if (event.type == type) {
        // A message wins over the active flag, so an ending event that carries one reads as its
        // message.
        described << event.message.value_or(event.active ? QStringLiteral("start") : QStringLiteral("end"));
      }
    }
    return described;
  }

  // Whether the texts appear in the log in this order.
  bool loggedInOrder(const QStringList& texts) const {
    const QString logged = log.text();
    qsizetype from = 0;
    for (const QString& text : texts) {
      from = logged.indexOf(text, from);
      if (from < 0) {
        ADD_FAILURE() << "not logged in order: " << text.toStdString() << "\n" << logged.toStdString();
        return false;
      }
      // Continues past the match, so a text listed twice must be logged twice: for "ab", "ab" the
      // second search starts at 2.
      from += text.size();
    }
    return true;
  }

  bool logged(const QString& text) const { return log.text().contains(text); }

  std::shared_ptr<LibrarySyncService> sync = std::make_shared<LibrarySyncService>();
  std::unique_ptr<testing::FakeSubsonicLibrary> library;
  QList<BackgroundTaskEvent> events;

 private:
  // Declared last, so destroyed before the events list its handler appends to.
  QObject listener_;
};

}  // namespace lirafon
