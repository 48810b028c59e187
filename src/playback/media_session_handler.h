#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

#include "core/records/audio_info.h"
#include "playback/media_session_state.h"
#include "playback/mpris_service.h"

namespace lirafon {

class PlaybackController;

// The program's side of the system media session: publishes the current song and the playback
// state whenever the app-wide player events change them, and turns the session's commands into
// calls on the current player or the controller. Created once after the players.
class MediaSessionHandler : public QObject {
  Q_OBJECT

 public:
  explicit MediaSessionHandler(PlaybackController& controller, QDBusConnection bus = QDBusConnection::sessionBus(),
                               QString serviceName = MprisService::kServiceName, QObject* parent = nullptr);
  ~MediaSessionHandler() override;

  // The current player's state, the queue's place and play mode, and the controls it allows.
  void publishPlaybackState();
  // The lyric-line push rewrites the shown item through this.
  void publishItem(const std::optional<MediaItem>& item);
  const std::optional<MediaItem>& item() const { return service_.item(); }
  MprisService& service() { return service_; }

 signals:
  // After every state publication: the window title and status-bar buttons follow it.
  void playbackStatePublished();

 private:
  MediaSessionCommands commands();
  MediaSessionState currentState() const;

  PlaybackController& controller_;
  MprisService service_;
};

// The session's item of a queue entry.
MediaItem mediaItemOf(const AudioInfo& song);

}  // namespace lirafon
