#pragma once

#include <QObject>

#include <QCoroTask>

#include <functional>

namespace lirafon {

struct BackgroundTaskEvent;
struct LoginChangedEvent;

// What the home page starts elsewhere: the first loads after connecting, and what a login or a
// logout resets. The start-up's view set-up gives the process's own; tests give their own.
struct HomeConnections {
  // PlaylistsNotifier::refreshPlaylistsWithSongs.
  std::function<QCoro::Task<void>()> refreshPlaylists;
  // The automatic downloads of the transfer settings; not awaited.
  std::function<void()> autoDownloadSongs;
  // LibrarySyncService::syncAll without force; not awaited.
  std::function<void()> syncLibrary;
  std::function<QCoro::Task<void>()> refreshDownloadQueueCount;
  // PlaybackController::initialize: the saved queue and the players, once per process.
  std::function<QCoro::Task<void>()> initializePlayback;
  // Whether a song waits to be played on its own after launch (autoPlayOnStart and a song).
  std::function<bool()> wantsAutoPlay;
  // The auto-play countdown; true when it ran out, false when cancelled.
  std::function<QCoro::Task<bool>()> autoPlayCountdown;
  // Plays the current player.
  std::function<void()> play;
  // ServerConnectionMonitor::checkConnection without force.
  std::function<void()> checkConnection;
  // After a logout: the home data and the playlists emptied, the router back on "/".
  std::function<void()> clearHomeData;
  std::function<void()> clearPlaylists;
  std::function<void()> goHome;
  // Once, after the page's first frame: the update check and the first connection check.
  std::function<void()> checkForUpdateAfterFirstFrame;
};

// The home page's own behaviour: once a connection attempt has ended (the first one since
// launch or since the last logout), the first loads — the playlists, the automatic downloads and
// the library sync, the download count — announced as the loadHomeData task, and the playback
// start with its optional auto play; after a login the playlists and a connection check; after
// a logout the reset.
class HomePageModel : public QObject {
  Q_OBJECT

 public:
  explicit HomePageModel(HomeConnections connections, QObject* parent = nullptr);

  bool homeLoaded() const { return homeLoaded_; }

  void onTaskEvent(const BackgroundTaskEvent& event);
  void onLoginChanged(const LoginChangedEvent& event);

 private:
  QCoro::Task<void> runFirstLoads();
  QCoro::Task<void> startPlayback();

  HomeConnections connections_;
  bool homeLoaded_ = false;
};

}  // namespace lirafon
