#include "app/notifiers/app_notifiers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app/notifiers/connection_lines_notifier.h"
#include "app/notifiers/download_count_notifier.h"
#include "app/notifiers/is_playing_notifier.h"
#include "app/notifiers/layout_notifier.h"
#include "app/notifiers/playback_info_notifier.h"
#include "app/notifiers/playlists_notifier.h"
#include "app/notifiers/selection_bar_slot.h"
#include "app/notifiers/server_setup_notifier.h"
#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/registry/host_switched_event.h"
#include "core/registry/server_profile.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "playback/playback_controller.h"
#include "support/fake_player.h"
#include "fresh_settings.h"

namespace lirafon {
namespace {

void deliverEvents() {
  QCoreApplication::processEvents();
}

TEST(AppNotifiersTest, CreatesEachNotifierOnItsFirstLookupOnce) {
  AppNotifiers notifiers;
  EXPECT_FALSE(notifiers.has<LayoutNotifier>());
  LayoutNotifier& first = notifiers.get<LayoutNotifier>();
  EXPECT_TRUE(notifiers.has<LayoutNotifier>());
  EXPECT_EQ(&notifiers.get<LayoutNotifier>(), &first);
  EXPECT_EQ(first.parent(), &notifiers);
  EXPECT_FALSE(notifiers.has<IsPlayingNotifier>()) << "looking one up creates no other";

  int made = 0;
  notifiers.setFactory<IsPlayingNotifier>([&made](AppNotifiers&) {
    ++made;
    auto* notifier = new IsPlayingNotifier;
    notifier->setValue(true);
    return notifier;
  });
  EXPECT_TRUE(notifiers.get<IsPlayingNotifier>().value());
  notifiers.get<IsPlayingNotifier>();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(notifiers.get<IsPlayingNotifier>().parent(), &notifiers) << "the context owns what a factory made";
}

struct LayoutCase {
  int width;
  int height;
  bool landscape;
  bool wide;
};

TEST(LayoutNotifierTest, ClassesFollowTheWindowAndNotifyOnlyOnAChange) {
  const QList<LayoutCase> cases = {
      {1000, 600, true, true}, {900, 500, true, false}, {500, 700, false, false}, {700, 700, false, true},
      {1200, 800, true, true}, {1300, 800, true, true}};
  LayoutNotifier notifier;
  QSignalSpy changes(&notifier, &LayoutNotifier::changed);
  QList<int> notified;
  for (const LayoutCase& c : cases) {
    const qsizetype before = changes.size();
    notifier.update(c.width, c.height);
    EXPECT_EQ(notifier.isLandscape(), c.landscape) << c.width << "x" << c.height;
    EXPECT_EQ(notifier.isWide(), c.wide) << c.width << "x" << c.height;
    notified << int(changes.size() - before);
  }
  EXPECT_EQ(notified, QList<int>({1, 1, 1, 1, 1, 0}));
}

TEST(DownloadCountNotifierTest, CountsTheRunningDownloadOnly) {
  DownloadCountNotifier notifier;
  QSignalSpy changes(&notifier, &DownloadCountNotifier::changed);
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::downloadAudio, .active = true, .count = 4});
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::loadingData, .active = true, .count = 9});
  deliverEvents();
  EXPECT_EQ(notifier.count(), 4);
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::downloadAudio, .active = true, .count = 4});
  deliverEvents();
  EXPECT_EQ(changes.size(), 1) << "the same count is no change";
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::downloadAudio, .active = false, .count = 7});
  deliverEvents();
  EXPECT_EQ(notifier.count(), 0) << "an ended download counts 0 whatever it carries";
  EXPECT_EQ(changes.size(), 2);
}

PlaylistEntity playlist(const QString& id, const QString& name) {
  PlaylistEntity entity;
  entity.id = id;
  entity.name = name;
  return entity;
}

TEST(PlaylistsNotifierTest, AChangedPlaylistReplacesItsEntryOrComesFirst) {
  PlaylistsNotifier notifier;
  notifier.setPlaylists({playlist("a", "A"), playlist("b", "B"), playlist("c", "C")});
  QSignalSpy changes(&notifier, &PlaylistsNotifier::changed);

  notifier.onPlaylistChanged(playlist("b", "B renamed"));
  QStringList names;
  for (const PlaylistEntity& entry : notifier.playlists()) names << entry.name;
  EXPECT_EQ(names, QStringList({"A", "B renamed", "C"}));

  notifier.onPlaylistChanged(playlist("d", "D"));
  names.clear();
  for (const PlaylistEntity& entry : notifier.playlists()) names << entry.name;
  EXPECT_EQ(names, QStringList({"D", "A", "B renamed", "C"}));
  EXPECT_EQ(changes.size(), 2);
}

TEST(IsPlayingNotifierTest, StartsFromThePlayerAndNotifiesOnlyWhenItsStateChanges) {
  auto controller = std::make_shared<PlaybackController>();
  IsPlayingNotifier beforePlayers(*controller);
  EXPECT_FALSE(beforePlayers.value()) << "no player yet";
  auto player = std::make_shared<testing::FakePlayer>(*controller);
  controller->addPlayer(PlayerType::local, player);
  controller->setPlayersReady();
  player->setPlaying(true);
  EXPECT_TRUE(beforePlayers.value());

  IsPlayingNotifier notifier(*controller);
  EXPECT_TRUE(notifier.value()) << "the player's state at creation";
  QSignalSpy changes(&notifier, &IsPlayingNotifier::changed);
  for (const bool playing : {true, false, false, true}) {
    controller->playerEvents().publish(PlayingEvent{playing});
  }
  EXPECT_EQ(changes.size(), 2);
}

TEST(PlaybackInfoNotifierTest, HoldsTheCurrentEntryAndTheDevices) {
  auto controller = std::make_shared<PlaybackController>();
  PlaybackInfoNotifier notifier(*controller);
  EXPECT_EQ(notifier.audioInfo(), std::nullopt);
  EXPECT_EQ(notifier.devices(), std::nullopt);
  QSignalSpy changes(&notifier, &PlaybackInfoNotifier::changed);
  AudioInfo entry;
  entry.id = "s1";
  controller->playerEvents().publish(AudioInfoEvent{entry});
  ASSERT_TRUE(notifier.audioInfo());
  EXPECT_EQ(notifier.audioInfo()->id, "s1");
  const OutputDevice speaker{.id = "local", .name = "Speaker"};
  controller->playerEvents().publish(PlayableDevicesEvent{{speaker}});
  EXPECT_EQ(notifier.devices(), QList<OutputDevice>({speaker}));
  notifier.setCurrentDevice(speaker);
  EXPECT_EQ(notifier.currentDevice(), speaker);
  controller->playerEvents().publish(AudioInfoEvent{std::nullopt});
  EXPECT_EQ(notifier.audioInfo(), std::nullopt);
  EXPECT_EQ(changes.size(), 4);
}

TEST(PlaybackInfoNotifierTest, MadeWhileASongPlaysStartsFromItAndTheDevices) {
  auto controller = std::make_shared<PlaybackController>();
  AudioInfo entry;
  entry.id = "s1";
  controller->setQueue(PlayQueue({entry}, 0, {}, QStringLiteral("all_music"), PlayMode::all));
  EXPECT_EQ(PlaybackInfoNotifier(*controller).audioInfo(), std::nullopt) << "the channel has said nothing yet";

  controller->republishAudioInfo();
  auto player = std::make_shared<testing::FakePlayer>(*controller);
  controller->addPlayer(PlayerType::local, player);
  PlaybackInfoNotifier notifier(*controller);
  ASSERT_TRUE(notifier.audioInfo());
  EXPECT_EQ(notifier.audioInfo()->id, "s1");
  EXPECT_EQ(notifier.devices(), controller->allPlayableDevices());
}

class StoredRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::useFreshSettings();
    // Kept alive for the server manager, while the settings hold no registry at all.
    attached_ = std::exchange(appSettings().serverRegistry(), nullptr);
  }
  void TearDown() override { testing::useFreshSettings(); }

  static std::shared_ptr<ServerRegistry> emptyRegistry() {
    return std::make_shared<ServerRegistry>("dev", "Lirafon", "1", "Book", "desk");
  }
  static void storeServer(QList<HostInfo> hosts) {
    auto registry = emptyRegistry();
    registry->addServer(ServerProfile::create({.hosts = std::move(hosts), .username = "ann", .id = "p1"}), true);
    appSettings().serverRegistry() = registry;
  }

  std::shared_ptr<ServerRegistry> attached_;
};

TEST_F(StoredRegistryTest, ServerSetupIsNeededWithoutAStoredServer) {
  EXPECT_TRUE(ServerSetupNotifier().value()) << "no registry";
  appSettings().serverRegistry() = emptyRegistry();
  ServerSetupNotifier empty;
  EXPECT_TRUE(empty.value()) << "an empty registry";
  QSignalSpy changes(&empty, &ServerSetupNotifier::changed);
  empty.setValue(false);
  empty.setValue(false);
  EXPECT_EQ(changes.size(), 1);
  storeServer({HostInfo{"http://nas:4533"}});
  EXPECT_FALSE(ServerSetupNotifier().value());
}

TEST_F(StoredRegistryTest, ConnectionLinesAreTheCurrentServersAddresses) {
  EXPECT_TRUE(ConnectionLinesNotifier().lines().isEmpty()) << "no server, no lines";
  storeServer({HostInfo{"http://nas:4533"}, HostInfo{"https://music.example.org", false}});
  ConnectionLinesNotifier notifier;
  ASSERT_EQ(notifier.lines().size(), 2);
  EXPECT_EQ(notifier.lines()[1].second.url, "https://music.example.org");
  EXPECT_NE(notifier.lines()[0].first, notifier.lines()[1].first);
  EXPECT_FALSE(notifier.lines()[1].second.canModify);

  QSignalSpy changes(&notifier, &ConnectionLinesNotifier::changed);
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::connectServer, .active = false});
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::loadingData, .active = true});
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::downloadAudio, .active = true});
  appEventBus().fire(HostSwitchedEvent{.isMainHost = false});
  deliverEvents();
  EXPECT_EQ(changes.size(), 3);
}

TEST(SelectionBarSlotTest, HoldsABarUntilItIsClearedOrGone) {
  SelectionBarSlot slot;
  QSignalSpy changes(&slot, &SelectionBarSlot::changed);
  auto* bar = new QWidget;
  slot.setBar(bar);
  slot.setBar(bar);
  EXPECT_EQ(slot.bar(), bar);
  delete bar;
  EXPECT_EQ(slot.bar(), nullptr);
  EXPECT_EQ(changes.size(), 2) << "set, then gone";
}

}  // namespace
}  // namespace lirafon
