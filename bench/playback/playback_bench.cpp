// Prints how long the first play of a session takes to sound (first_sound.cpp), then what playback
// costs over a 100,000-song library: building a 500-song queue with its
// local states, from a list loaded whole and from a list's first page through the library, next and previous over a 5,000-song queue in every play
// mode, the periodic state save of a 500-song queue, and one position event through the
// controller to its subscribers, each against its target.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <QCoroTask>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/preferences_store.h"
#include "core/registry/server_registry.h"
#include "core/settings/app_settings.h"
#include "core/settings/play_mode_settings.h"
#include "core/settings/player_settings.h"
#include "core/storage_folders.h"
#include "library/library_database.h"
#include "library/song_source.h"
#include "library/song_store.h"
#include "playback/long_audio_tracker.h"
#include "playback/play_order.h"
#include "playback/play_queue_builder.h"
#include "playback/playback_controller.h"
#include "playback/playback_state_saver.h"
#include "playback/playback_store.h"
#include "playback/queue_navigation.h"
#include "playback/source_song_list.h"
#include "servers/network_type.h"
#include "servers/server_connection_monitor.h"
#include "servers/server_manager.h"
#include "servers/unavailable_kind_service.h"
#include "support/fake_player.h"
#include "first_sound.h"
#include "loaded_list.h"

using namespace lirafon;

namespace {

constexpr int kSongs = 100'000;
constexpr int kLongQueue = 5'000;
constexpr int kRuns = 25;
constexpr int kPositionEvents = 200'000;

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timing {
  double median = 0;
  double worst = 0;
};

Timing timeRuns(int runs, const std::function<double()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    times.push_back(run());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

const char* verdict(double value, double target) {
  return value < target ? "" : "  (over target)";
}

QList<SongEntity> buildLibrary() {
  QList<SongEntity> songs;
  songs.reserve(kSongs);
  for (int i = 0; i < kSongs; ++i) {
    SongEntity song;
    song.id = QStringLiteral("song-%1").arg(i);
    song.title = QStringLiteral("Song %1").arg(i);
    song.album = QStringLiteral("Album %1").arg(i / 12);
    song.albumId = QStringLiteral("al-%1").arg(i / 12);
    song.artists = {QStringLiteral("Artist %1").arg(i / 120)};
    song.artistIds = {QStringLiteral("ar-%1").arg(i / 120)};
    song.type = QStringLiteral("music");
    song.suffix = QStringLiteral("flac");
    song.duration = 120 + i % 400;
    song.path = QStringLiteral("/music/%1.flac").arg(i);
    song.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i);
    // A third of the library has been played or queued before.
    if (i % 3 == 0) {
      song.localSong = LocalSong{.id = *song.id};
      song.localSong->lyricOffset = 0;
    }
    song.computeSortKeys();
    songs << song;
  }
  return songs;
}

void queueBuild(const QList<SongEntity>& library) {
  const auto list = std::make_shared<LoadedList>(library);
  const Timing build = timeRuns(kRuns, [&] {
    const auto start = std::chrono::steady_clock::now();
    const std::optional<PlayQueue> queue = QCoro::waitFor(
        buildPlayQueue(list, false, kSongs / 2, list->pageInfo(), PlayMode::all, QStringLiteral("all_music")));
    Q_ASSERT(queue && queue->songs.size() == kMaxQueueSongs);
    return msSince(start);
  });
  std::printf("queue build, 500 of a loaded 100,000-song list with their local states: median %.2f ms, "
              "worst %.2f ms (target 50 ms)%s\n",
              build.median, build.worst, verdict(build.median, 50));
}

// A list of which a screen has loaded the first page: playing it loads the source's first 500.
void queueBuildFromSource() {
  auto loader = std::make_shared<SongSourceLoader>();
  loader->source = PageInfo{QStringLiteral("all_music"), {}, {}, {}};
  const std::optional<PageResult<LibraryItem>> page = QCoro::waitFor(loadSongSourcePage(loader));
  QList<SongEntity> firstPage;
  for (const LibraryItem& item : page->items) {
    firstPage << std::get<SongEntity>(item);
  }
  const Timing build = timeRuns(kRuns, [&] {
    const auto list = std::make_shared<SourceSongList>(std::make_shared<SongSourceLoader>(*loader), PlayMode::all);
    list->setLoadedSongs(firstPage, true);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<PlayQueue> queue = QCoro::waitFor(
        buildPlayQueue(list, true, 20, list->pageInfo(), PlayMode::all, QStringLiteral("all_music")));
    Q_ASSERT(queue && queue->songs.size() == kMaxQueueSongs);
    return msSince(start);
  });
  std::printf("queue build from the first page of the 100,000-song library, its first 500 read with their local "
              "states: median %.2f ms, worst %.2f ms (target 50 ms)%s\n",
              build.median, build.worst, verdict(build.median, 50));
}

// The current server: a mirrored one, so every list is read from the library.
void useMirroredServer(ServerRegistry& registry) {
  ServerProfileInit init;
  ServerCredentials credentials;
  credentials.username = QStringLiteral("bench");
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{QStringLiteral("http://127.0.0.1:9/"), true}};
  init.serverType = MusicServerType::subsonic;
  registry.addServer(ServerProfile::create(std::move(init)), true);
  ServerManager::instance().setServiceFactory([](std::shared_ptr<ServerProfile> profile, HttpClient& client) {
    return std::make_shared<UnavailableKindService>(MusicServerType::subsonic, std::move(profile), client);
  });
  ServerManager::instance().attachRegistry(registry);
}

PlayQueue longQueue(PlayMode mode) {
  QList<AudioInfo> songs;
  songs.reserve(kLongQueue);
  for (int i = 0; i < kLongQueue; ++i) {
    AudioInfo song;
    song.id = QStringLiteral("song-%1").arg(i);
    song.format = QStringLiteral("flac");
    songs << song;
  }
  PlayQueue queue(songs, kLongQueue / 2, {}, QStringLiteral("all_music"), mode);
  rebuildPlayOrder(queue);
  return queue;
}

void nextAndPrevious() {
  std::printf("next and previous over a %d-song queue:\n", kLongQueue);
  for (const PlayMode mode : {PlayMode::all, PlayMode::shuffle, PlayMode::one}) {
    PlayQueue queue = longQueue(mode);
    for (const bool offline : {false, true}) {
      appSettings().playModeSettings().loopMode = true;
      ServerConnectionMonitor::instance().setOfflineMode(offline);
      constexpr int kSteps = 1'000;
      // Offline with no song on disk, every search walks the whole queue checking files.
      const int steps = offline ? 20 : kSteps;
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < steps; ++i) {
        const QueueWalkRules rules = currentWalkRules();
        const std::optional<int> next = i % 2 ? previousPlayableIndex(queue, rules) : nextPlayableIndex(queue, rules);
        if (!offline) {
          queue.currentIndex = next;
        }
      }
      std::printf("  %-7s %-8s %9.2f µs per step%s\n", qPrintable(enumName(mode)), offline ? "offline" : "online",
                  msSince(start) * 1000 / steps,
                  offline ? "  (no song has a local file: the walk looks at every song)" : "");
    }
  }
  ServerConnectionMonitor::instance().setOfflineMode(false);
}

void controllerNext(const std::shared_ptr<PlaybackController>& controller) {
  PlayQueue queue = longQueue(PlayMode::shuffle);
  for (AudioInfo& song : queue.songs) {
    song.id = QStringLiteral("song-%1").arg(song.id.mid(5).toInt() * 7);
  }
  controller->setQueue(queue);
  const Timing next = timeRuns(kRuns, [&] {
    const auto start = std::chrono::steady_clock::now();
    QCoro::waitFor(controller->next());
    return msSince(start);
  });
  std::printf("  controller next with the now-playing load (row read, two publications): median %.2f ms, "
              "worst %.2f ms\n",
              next.median, next.worst);
}

void stateSave(const std::shared_ptr<PlaybackController>& controller, PlaybackStateSaver& saver,
               const QList<SongEntity>& library) {
  QList<AudioInfo> songs;
  QStringList ids;
  for (int i = 0; i < kMaxQueueSongs; ++i) {
    songs << library[i * 3].toAudioInfo();
    ids << songs.last().id;
  }
  controller->setQueue(PlayQueue(songs, 10, {}, QStringLiteral("all_music"), PlayMode::all));
  double uiCpu = 0;
  const Timing save = timeRuns(kRuns, [&] {
    const double cpuBefore = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    QCoro::waitFor(saver.savePlaybackState());
    uiCpu += threadCpuMs() - cpuBefore;
    return msSince(start);
  });
  const Timing order = timeRuns(kRuns, [&] {
    const auto start = std::chrono::steady_clock::now();
    QCoro::waitFor(saveQueueOrder(ids));
    return msSince(start);
  });
  const Timing settingsWrite = timeRuns(kRuns, [] {
    const auto start = std::chrono::steady_clock::now();
    preferencesStore().setText(QStringLiteral("bench_probe"), QString::number(start.time_since_epoch().count()));
    QCoreApplication::processEvents();
    return msSince(start);
  });
  std::printf("state save of a 500-song queue: the order batch on the database thread median %.2f ms, worst %.2f ms "
              "(target 20 ms)%s; UI-thread CPU %.2f ms per save; the whole save with the settings file written "
              "median %.2f ms, worst %.2f ms, of which the preferences store's file write alone takes %.2f ms\n",
              order.median, order.worst, verdict(order.median, 20), uiCpu / kRuns, save.median, save.worst,
              settingsWrite.median);
}

void positionEvents(const std::shared_ptr<PlaybackController>& controller, testing::FakePlayer& player) {
  // What listens in the running program: the long-audio tracker, and a few screens.
  QObject screens;
  qint64 seen = 0;
  for (int i = 0; i < 3; ++i) {
    controller->playerEvents().on<PositionEvent>(&screens, [&seen](const PositionEvent& event) {
      seen += event.position.position.count() > 0;
    });
  }
  const double cpuBefore = threadCpuMs();
  for (int i = 1; i <= kPositionEvents; ++i) {
    player.reportPosition(std::chrono::milliseconds(i * 200 % 29'000 + 1));
  }
  const double perEvent = (threadCpuMs() - cpuBefore) * 1000 / kPositionEvents;
  std::printf("one position event, player to controller to %zu subscribers: %.2f µs CPU (target 50 µs)%s\n",
              controller->playerEvents().subscriberCount(), perEvent, verdict(perEvent, 50));
  Q_ASSERT(seen == 3LL * kPositionEvents);
}

}  // namespace

int main(int argc, char** argv) {
  // Before this process has an application object: its runs fork.
  reportFirstSound();
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  openPreferencesStore(dir.filePath(QStringLiteral("lirafon.ini")));
  setStorageFolders({dir.filePath(QStringLiteral("tmp")), dir.filePath(QStringLiteral("support"))});
  QDir().mkpath(storageFolders().audioCache());
  setCurrentNetworkType(NetworkType::wifi);
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(dir.filePath(QStringLiteral("lirafon.db")),
                                                      MusicServerType::subsonic)));
  auto start = std::chrono::steady_clock::now();
  const QList<SongEntity> library = buildLibrary();
  for (qsizetype offset = 0; offset < library.size(); offset += 1000) {
    QCoro::waitFor(saveSongs(library.mid(offset, 1000)));
  }
  std::printf("library of %d songs (a third with local states) stored in %.0f ms\n", kSongs, msSince(start));

  ServerRegistry registry(QStringLiteral("bench-device"), QStringLiteral("Lirafon"), QStringLiteral("1.0.0"),
                          QStringLiteral("Linux"), QStringLiteral("bench"));
  useMirroredServer(registry);
  queueBuild(library);
  queueBuildFromSource();
  nextAndPrevious();

  const auto controller = std::make_shared<PlaybackController>();
  const auto player = std::make_shared<testing::FakePlayer>(*controller);
  controller->addPlayer(PlayerType::local, player);
  controller->setPlayersReady();
  controllerNext(controller);
  PlaybackStateSaver saver(*controller);
  LongAudioTracker tracker(*controller, saver);
  stateSave(controller, saver, library);
  positionEvents(controller, *player);
  setAppDatabase(nullptr);
  return 0;
}
