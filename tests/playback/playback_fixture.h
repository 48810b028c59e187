#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "core/records/song_entity.h"
#include "core/records/test_printers.h"
#include "core/registry/server_registry.h"
#include "servers/unavailable_kind_service.h"
#include "playback/playback_controller.h"
#include "support/fake_player.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/task_outcome.h"

namespace lirafon::testing {

// A current server whose stream addresses point at `streamBase` and which records scrobbles.
class RecordingService : public UnavailableKindService {
 public:
  using UnavailableKindService::UnavailableKindService;

  struct Scrobble {
    QString id;
    bool submission;
    qint64 time;
  };

  QString streamUrl(const QString& songId, AudioFormat format, const std::optional<QString>& mediaSourceId,
                    AudioQuality quality) override {
    return streamBase + QStringLiteral("stream/") + songId + QStringLiteral("?format=") + enumName(format) +
           QStringLiteral("&quality=") + enumName(quality) + QStringLiteral("&source=") +
           mediaSourceId.value_or(QStringLiteral("none"));
  }
  QCoro::Task<void> scrobble(QString id, bool submission, qint64 time) override {
    scrobbles.append({id, submission, time});
    co_return;
  }

  QString streamBase = QStringLiteral("http://127.0.0.1:9/");
  QList<Scrobble> scrobbles;
};

// Keeps the library's thread busy while it lives (or until `release`), so that work issued
// meanwhile surely waits for the library.
class LibraryHold {
 public:
  LibraryHold();
  ~LibraryHold() { release(); }
  LibraryHold(const LibraryHold&) = delete;
  LibraryHold& operator=(const LibraryHold&) = delete;

  void release();

 private:
  std::promise<void> release_;
  bool released_ = false;
  QCoro::Task<void> job_;
};

// Each test gets: a library file, storage folders, a preferences file and the debug log in a
// temp dir; default settings; online; and a controller on a manual clock with a local fake
// player (not yet ready: call `makePlayersReady`).
class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes a Jellyfin profile with a recording service the current server.
  std::shared_ptr<RecordingService> useRecordingService();
  // Lists the fake player and marks the players ready.
  void makePlayersReady();
  // Stores the songs (and their local states) in the library.
  void storeSongs(const QList<SongEntity>& songs);
  // Runs the event loop until `done` holds or `limit` passes; false when it never held.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Lets background work (loads, stores) run to its end: the library's thread and the event
  // loop are drained a few rounds.
  void settle();
  // Runs the event loop until the controller published `count` AudioInfoEvents in all.
  bool waitForAudioInfoEvents(int count);
  QString logText() const { return log_->text(); }
  QString audioCacheFolder() const;

  QTemporaryDir dir_;
  std::unique_ptr<LogCapture> log_;
  ManualClock clock_;
  std::shared_ptr<PlaybackController> controller_;
  std::shared_ptr<FakePlayer> player_;
  // What the controller published on its own channel.
  QList<PlayerEvent> controllerEvents_;
  QObject listener_;
  std::unique_ptr<ServerRegistry> registry_;
};

// A song as the library stores it: album "Album <id>", artist "Artist", 200 s, mp3.
SongEntity librarySong(const QString& id, const QString& title = QString(), qint64 durationSeconds = 200);
// Songs "s0" .. "s<count-1>".
QList<SongEntity> librarySongs(int count, qint64 durationSeconds = 200);
QList<AudioInfo> audioInfosOf(const QList<SongEntity>& songs);
QStringList idsOf(const QList<AudioInfo>& songs);
// The ids of the entries the AudioInfoEvents carried ("none" for an event without one).
QStringList audioInfoIds(const QList<PlayerEvent>& events);

}  // namespace lirafon::testing
