// Opens the song-list page of all songs over a 100,000-song library, offscreen, with the real
// page, list model, tile delegate and list view, and scrolls it from top to bottom while the
// list fetches its pages. Prints the time to the first rows, the frame times while scrolling
// (median and worst) and the resident memory after the scroll.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/mirrored_service.h"
#include "core/registry/server_registry.h"
#include "core/storage_folders.h"
#include "library/library_database.h"
#include "library/song_store.h"
#include "servers/network_type.h"
#include "servers/server_manager.h"
#include "ui/library/library_song_list_page.h"
#include "ui/library/song_list_model.h"
#include "ui/library/song_list_page_model.h"
#include "ui/library/song_list_playback.h"
#include "ui/library/song_list_view.h"

using namespace lirafon;

namespace {

constexpr int kSongs = 100'000;

// Nothing plays; the page only reads it.
class IdleListPlayback : public SongListPlayback {
 public:
  QString queueId() const override { return {}; }
  QString currentSongId() const override { return {}; }
  bool isPlaying() const override { return false; }
  QCoro::Task<void> playSongList(std::shared_ptr<PlayableSongList>, std::optional<int>) override { co_return; }
  QCoro::Task<void> loadNowPlaying() override { co_return; }
};

QList<SongEntity> library() {
  QList<SongEntity> songs;
  songs.reserve(kSongs);
  const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
  for (int i = 0; i < kSongs; ++i) {
    SongEntity song;
    song.id = QStringLiteral("song-%1").arg(i);
    song.title = QStringLiteral("Song title number %1").arg(i);
    song.album = QStringLiteral("Album %1").arg(i / 12);
    song.albumId = QStringLiteral("al-%1").arg(i / 12);
    song.artists = {QStringLiteral("Artist %1").arg(i / 40)};
    song.artistIds = {QStringLiteral("ar-%1").arg(i / 40)};
    song.type = QStringLiteral("music");
    song.suffix = QStringLiteral("flac");
    song.size = 30'000'000 + i;
    song.duration = 240;
    song.bitRate = 1000;
    song.playCount = i % 3;
    song.track = i % 12 + 1;
    song.createTime = start.addSecs(i * 60);
    song.computeSortKeys();
    songs << song;
  }
  return songs;
}

long residentKiB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) {
    return -1;
  }
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) {
      break;
    }
  }
  std::fclose(status);
  return kib;
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values.at(static_cast<size_t>(share * static_cast<double>(values.size() - 1)));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QTemporaryDir folder;
  setStorageFolders({folder.filePath("temp"), folder.filePath("support")});
  setCurrentNetworkType(NetworkType::wifi);
  setAppDatabase(QCoro::waitFor(LibraryDatabase::open(folder.filePath("lirafon.db"), MusicServerType::subsonic)));
  QCoro::waitFor(saveSongs(library()));
  ServerRegistry registry("bench-device", "Lirafon", "1.0.0", "Linux", "bench-host");
  makeMirroredServiceCurrent(registry);
  IdleListPlayback playback;
  std::printf("library: %d songs; rows of %d px, window 1000 x 700\n", kSongs, 64);

  QElapsedTimer clock;
  clock.start();
  LibrarySongListPage page("/songs?type=all_music", PageInfo{"all_music", "Songs", "", ""}, &playback);
  page.resize(1000, 700);
  page.show();
  SongListView* list = page.listView();
  auto* rows = static_cast<SongListModel*>(list->model());
  while (rows->rowCount() == 0) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  list->viewport()->repaint();
  const double firstRows = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  std::printf("first rows shown after opening: %.1f ms (the list's first load waits %d ms by design: %.1f ms after it)\n",
              firstRows, SongListController::kFirstLoadDelayMs, firstRows - SongListController::kFirstLoadDelayMs);

  std::vector<double> frames;
  QScrollBar* bar = list->verticalScrollBar();
  const int step = list->viewport()->height();
  QElapsedTimer scrollClock;
  scrollClock.start();
  const PagedListLoader& loader = page.model().controller().loader();
  while (rows->rowCount() < kSongs || bar->value() < bar->maximum()) {
    QElapsedTimer frame;
    frame.start();
    bar->setValue(bar->value() + step);
    QApplication::processEvents();
    list->viewport()->repaint();
    frames.push_back(static_cast<double>(frame.nsecsElapsed()) / 1e6);
    while (bar->value() >= bar->maximum() && loader.loadInFlight()) {
      QApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    if (bar->value() >= bar->maximum() && !loader.hasMore()) {
      break;
    }
  }
  const double scrolled = static_cast<double>(scrollClock.nsecsElapsed()) / 1e9;
  std::printf("scrolled %lld rows top to bottom in %zu frames, %.1f s with the page loads\n",
              static_cast<long long>(rows->rowCount()), frames.size(), scrolled);
  std::printf("frame time while scrolling: median %.2f ms, p99 %.2f ms, worst %.2f ms\n", percentile(frames, 0.5),
              percentile(frames, 0.99), percentile(frames, 1.0));
  std::printf("resident memory after the scroll: %.1f MiB\n", static_cast<double>(residentKiB()) / 1024.0);
  setAppDatabase(nullptr);
  return 0;
}
