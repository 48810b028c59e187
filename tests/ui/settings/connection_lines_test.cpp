#include <QSignalSpy>
#include <QTest>

#include "app/notifiers/connection_lines_notifier.h"
#include "core/event_bus.h"
#include "core/registry/host_switched_event.h"
#include "servers/music_service.h"
#include "settings_fixture.h"
#include "support/fake_http_server.h"
#include "ui/settings/connection_lines_page.h"
#include "ui/settings/host_edit_page.h"

namespace lirafon {
namespace {

QStringList urlsOf(const QList<HostInfo>& hosts) {
  QStringList urls;
  for (const HostInfo& host : hosts) {
    urls << host.url;
  }
  return urls;
}

// A server reachable at two addresses (two fakes of the same account), a third address where no
// Subsonic server answers, and a line sign-in found by itself.
class ConnectionLinesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    profile = addServer({HostInfo{server.baseUrl(), true}, HostInfo{backup.baseUrl(), true},
                         HostInfo{dead.baseUrl(), true}, HostInfo{QStringLiteral("http://found.lan/"), false}});
    lines = std::make_unique<ConnectionLinesNotifier>();
    appEventBus().subscribe<HostSwitchedEvent>(&listener, [this](const HostSwitchedEvent& event) { switches << event; });
  }

  QStringList storedHosts() const { return urlsOf(profile->hosts()); }
  // The key of the line that shows the address.
  int keyOf(const QString& url) const {
    for (const ConnectionLinesNotifier::Line& line : lines->lines()) {
      if (line.second.url == url) {
        return line.first;
      }
    }
    ADD_FAILURE() << "no line of " << url.toStdString();
    return -1;
  }
  bool move(const QString& dragged, const QString& target) { return lines->moveHost(keyOf(dragged), keyOf(target)); }
  QStringList shownHosts() const { return urlsOf(lines->hosts()); }

  bool switchTo(const QString& url) { return testing::run(lines->switchHost(HostInfo{url})); }

  testing::FakeSubsonicServer backup{QStringLiteral("alice"), QStringLiteral("pw")};
  testing::FakeHttpServer dead;
  std::shared_ptr<ServerProfile> profile;
  std::unique_ptr<ConnectionLinesNotifier> lines;
  QObject listener;
  QList<HostSwitchedEvent> switches;
};

TEST_F(ConnectionLinesTest, SwitchingToAnAnsweringLineMakesItCurrentStoresTheShownOrderAndAnnouncesIt) {
  move(dead.baseUrl(), server.baseUrl());
  const QStringList shown = shownHosts();

  ASSERT_TRUE(switchTo(backup.baseUrl()));
  testing::settle();

  EXPECT_EQ(service()->currentHostUrl(), backup.baseUrl());
  EXPECT_EQ(storedHosts(), shown) << "the order on screen is stored with the switch";
  EXPECT_EQ(backup.countOf("ping"), 1) << "the line was probed first";
  ASSERT_EQ(switches.size(), 1);
  EXPECT_FALSE(switches[0].isMainHost);
  EXPECT_EQ(registrySaves, 1);
  EXPECT_TRUE(storedText("music_server").contains(backup.baseUrl()));
}

TEST_F(ConnectionLinesTest, OnlyTheFirstLineIsTheMainHost) {
  move(backup.baseUrl(), server.baseUrl());
  ASSERT_TRUE(switchTo(backup.baseUrl()));
  ASSERT_TRUE(switchTo(server.baseUrl()));
  testing::settle();
  ASSERT_EQ(switches.size(), 2);
  EXPECT_TRUE(switches[0].isMainHost);
  EXPECT_FALSE(switches[1].isMainHost);
}

TEST_F(ConnectionLinesTest, AFailedSwitchKeepsTheAddressInUseAndTheStoredOrder) {
  move(dead.baseUrl(), server.baseUrl());
  const QStringList stored = storedHosts();

  EXPECT_FALSE(switchTo(dead.baseUrl()));
  testing::settle();

  EXPECT_EQ(service()->currentHostUrl(), server.baseUrl());
  EXPECT_EQ(storedHosts(), stored);
  EXPECT_TRUE(switches.isEmpty());
  EXPECT_EQ(registrySaves, 0);
  EXPECT_FALSE(lines->canSwitchTo(HostInfo{server.baseUrl()})) << "the line in use is no switch";
  EXPECT_FALSE(switchTo(server.baseUrl()));
  EXPECT_EQ(server.countOf("ping"), 0);
}

TEST_F(ConnectionLinesTest, ADraggedOrderIsStoredWhenTheDragEndsAndTheAddressInUseStays) {
  ASSERT_TRUE(switchTo(backup.baseUrl()));
  registrySaves = 0;
  QSignalSpy changes(lines.get(), &ConnectionLinesNotifier::changed);

  EXPECT_TRUE(move(server.baseUrl(), dead.baseUrl()));
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(registrySaves, 0) << "nothing is stored while dragging";
  lines->commitHostOrder(keyOf(server.baseUrl()));

  EXPECT_EQ(storedHosts(), QStringList({backup.baseUrl(), dead.baseUrl(), server.baseUrl(), "http://found.lan/"}));
  EXPECT_EQ(service()->currentHostIndex(), 0);
  EXPECT_EQ(service()->currentHostUrl(), backup.baseUrl());
  EXPECT_EQ(registrySaves, 1);
}

struct DeleteCase {
  const char* name;
  QString url;
  bool deleted;
};

TEST_F(ConnectionLinesTest, DeletingRefusesTheLineInUseTheLinesSignInFoundAndUnknownOnes) {
  const QList<DeleteCase> cases{
      {"in use", server.baseUrl(), false},
      {"found by sign-in", QStringLiteral("http://found.lan/"), false},
      {"unknown", QStringLiteral("http://elsewhere/"), false},
      {"a backup line", dead.baseUrl(), true},
  };
  for (const DeleteCase& row : cases) {
    EXPECT_EQ(lines->deleteHost(row.url), row.deleted) << row.name;
  }
  EXPECT_EQ(storedHosts(), QStringList({server.baseUrl(), backup.baseUrl(), "http://found.lan/"}));
  EXPECT_EQ(shownHosts(), storedHosts());
  EXPECT_EQ(registrySaves, 1);
}

TEST_F(ConnectionLinesTest, DeletingALineBeforeTheOneInUseKeepsTheAddressInUse) {
  ASSERT_TRUE(switchTo(backup.baseUrl()));

  ASSERT_TRUE(lines->deleteHost(server.baseUrl()));

  EXPECT_EQ(service()->currentHostUrl(), backup.baseUrl()) << "not the line that moved into its place";
}

TEST_F(ConnectionLinesTest, TheLastLineCannotBeDeleted) {
  for (const QString& url : {backup.baseUrl(), dead.baseUrl()}) {
    ASSERT_TRUE(lines->deleteHost(url));
  }
  profile->hosts().removeLast();
  EXPECT_FALSE(lines->deleteHost(server.baseUrl()));
  EXPECT_EQ(storedHosts(), QStringList({server.baseUrl()}));
}

TEST_F(ConnectionLinesTest, AddingAndEditingRefuseAnAddressTheServerAlreadyHas) {
  EXPECT_FALSE(lines->addHost(backup.baseUrl()));
  EXPECT_TRUE(lines->addHost(QStringLiteral("http://new.lan:4040/")));
  EXPECT_TRUE(profile->hosts().last().canModify);
  EXPECT_EQ(shownHosts().last(), "http://new.lan:4040/");

  EXPECT_FALSE(lines->editHost(QStringLiteral("http://new.lan:4040/"), backup.baseUrl())) << "another line's address";
  EXPECT_FALSE(lines->editHost(server.baseUrl(), QStringLiteral("http://moved/"))) << "the line in use";
  EXPECT_FALSE(lines->editHost(QStringLiteral("http://gone/"), QStringLiteral("http://moved/")));
  const int key = keyOf(QStringLiteral("http://new.lan:4040/"));
  EXPECT_TRUE(lines->editHost(QStringLiteral("http://new.lan:4040/"), QStringLiteral("https://new.example/")));

  EXPECT_EQ(storedHosts().last(), "https://new.example/");
  EXPECT_EQ(lines->lines().last().first, key) << "the key stays";
  EXPECT_EQ(registrySaves, 2);
  EXPECT_TRUE(storedText("music_server").contains("https://new.example/"));
}

// An edited line keeps its key; a line added with the address it had before is another line,
// with a row and a drag of its own.
TEST_F(ConnectionLinesTest, ALineAddedWithAnEditedLinesOldAddressIsALineOfItsOwn) {
  ConnectionLinesPage page(*lines);
  ASSERT_TRUE(lines->editHost(dead.baseUrl(), QStringLiteral("http://moved.lan/")));
  ASSERT_TRUE(lines->addHost(dead.baseUrl()));

  QStringList shown;
  for (const ConnectionLineRow* row : page.rows()) {
    shown << row->host().url;
  }
  EXPECT_EQ(shown, QStringList({server.baseUrl(), backup.baseUrl(), "http://moved.lan/", "http://found.lan/",
                                dead.baseUrl()}));
  EXPECT_EQ(page.findChildren<ConnectionLineRow*>().size(), 5) << "no row is left over";

  ASSERT_TRUE(move(dead.baseUrl(), backup.baseUrl()));
  lines->commitHostOrder(keyOf(dead.baseUrl()));
  EXPECT_EQ(storedHosts(), QStringList({server.baseUrl(), dead.baseUrl(), backup.baseUrl(), "http://moved.lan/",
                                        "http://found.lan/"}))
      << "the added line moved, not the edited one";
}

TEST_F(ConnectionLinesTest, WithoutACurrentServerNothingChanges) {
  registry->currentServerId.reset();
  EXPECT_FALSE(lines->addHost(QStringLiteral("http://new/")));
  EXPECT_FALSE(lines->deleteHost(dead.baseUrl()));
  EXPECT_FALSE(lines->editHost(dead.baseUrl(), QStringLiteral("http://new/")));
  EXPECT_FALSE(switchTo(backup.baseUrl()));
  move(dead.baseUrl(), server.baseUrl());
  lines->commitHostOrder(keyOf(dead.baseUrl()));
  EXPECT_EQ(storedHosts().first(), server.baseUrl());
  EXPECT_EQ(registrySaves, 0);
}

struct HostEntryCase {
  const char* typed;
  const char* stored;
};

TEST_F(ConnectionLinesTest, TheHostEditPageNormalisesWhatItAddsAndRefusesADuplicate) {
  for (const HostEntryCase& row : {HostEntryCase{"192.168.1.9:4533", "http://192.168.1.9:4533/"},
                                   HostEntryCase{"https://music.example.org", "https://music.example.org/"},
                                   HostEntryCase{"http://nas.lan/", "http://nas.lan/"}}) {
    HostEditPage page(*lines, std::nullopt);
    page.field()->setText(row.typed);
    page.save();
    EXPECT_EQ(storedHosts().last(), row.stored) << row.typed;
  }
  const int added = static_cast<int>(profile->hosts().size());
  HostEditPage duplicate(*lines, std::nullopt);
  duplicate.field()->setText(backup.baseUrl().chopped(1));
  duplicate.save();
  HostEditPage empty(*lines, std::nullopt);
  empty.save();
  EXPECT_EQ(profile->hosts().size(), added);
  EXPECT_EQ(log.text().count("Add failed"), 1) << "the duplicate only: an empty field does nothing";
}

TEST_F(ConnectionLinesTest, EnterInTheAddressFieldAddsTheLine) {
  HostEditPage page(*lines, std::nullopt);
  QTest::keyClicks(page.field(), "nas.lan:8080");
  QTest::keyClick(page.field(), Qt::Key_Return);
  EXPECT_EQ(storedHosts().last(), "http://nas.lan:8080/");
}

TEST_F(ConnectionLinesTest, TheHostEditPageEditsTheLineItWasOpenedWith) {
  HostEditPage page(*lines, dead.baseUrl());
  EXPECT_TRUE(page.editing());
  EXPECT_EQ(page.field()->text(), dead.baseUrl());
  page.field()->setText("nas.lan:8080");
  page.save();
  EXPECT_EQ(storedHosts()[2], "http://nas.lan:8080/");
}

TEST_F(ConnectionLinesTest, ThePageMarksTheMainLineTheLineInUseAndOffersAMenuOnlyForLinesTheUserMayChange) {
  ConnectionLinesPage page(*lines);
  const QList<ConnectionLineRow*> rows = page.rows();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0]->labelLine()->text(), "Main network");
  EXPECT_EQ(rows[2]->labelLine()->text(), "Backup network 2");
  EXPECT_TRUE(rows[0]->inUse());
  EXPECT_FALSE(rows[0]->menuButton()->isVisibleTo(&page)) << "the line in use";
  EXPECT_TRUE(rows[1]->menuButton()->isVisibleTo(&page));
  EXPECT_FALSE(rows[3]->menuButton()->isVisibleTo(&page)) << "found by sign-in";

  testing::run(page.switchTo(HostInfo{backup.baseUrl()}));
  testing::settle();
  EXPECT_TRUE(page.rows()[1]->inUse());
  EXPECT_FALSE(page.rows()[0]->inUse());
  EXPECT_TRUE(page.rows()[0]->menuButton()->isVisibleTo(&page));

  testing::run(page.switchTo(HostInfo{dead.baseUrl()}));
  EXPECT_TRUE(log.text().contains("Connect Failed"));
  EXPECT_TRUE(page.rows()[1]->inUse());
}

}  // namespace
}  // namespace lirafon
