// Prints the thread time one position event costs the window-bottom player bar while it is shown
// and while it is hidden (the window minimised or closed to the tray), against their targets:
// position events come every 200 ms, so a shown bar should stay far below a millisecond and a
// hidden one should cost no more than the model's bookkeeping.
#include <QApplication>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/notifiers/selection_bar_slot.h"
#include "playback/playback_controller.h"
#include "playback/playback_starter.h"
#include "support/fake_player.h"
#include "ui/player_bar/player_bar_model.h"
#include "ui/player_bar/player_control_bar.h"
#include "ui/player_bar/screen_playback.h"

using namespace lirafon;

namespace {

constexpr int kEvents = 20'000;

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Microseconds of thread time per event.
double costOfEvents(testing::FakePlayer& player, int firstSecond) {
  const double start = threadCpuMs();
  for (int i = 0; i < kEvents; ++i) {
    player.reportPosition(std::chrono::milliseconds((firstSecond * 1000) + i * 200));
    QCoreApplication::processEvents();
  }
  return (threadCpuMs() - start) * 1000.0 / kEvents;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  auto controller = std::make_shared<PlaybackController>();
  auto player = std::make_shared<testing::FakePlayer>(*controller);
  controller->addPlayer(PlayerType::local, player);
  controller->setPlayersReady();
  PlaybackStarter starter(*controller);
  ScreenPlayback playback(*controller, starter);
  SelectionBarSlot slot;
  PlayerControlBar bar(new PlayerBarModel(playback, true, {}), &slot);
  bar.resize(1000, bar.height());
  player->reportDuration(std::chrono::hours(100));
  bar.show();
  QCoreApplication::processEvents();
  const double shown = costOfEvents(*player, 0);
  bar.hide();
  QCoreApplication::processEvents();
  const double hidden = costOfEvents(*player, 5000);
  std::printf("position event, bar shown:  %8.2f us (target < 500 us)\n", shown);
  std::printf("position event, bar hidden: %8.2f us (target < 20 us)\n", hidden);
  return 0;
}
