#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "playback/media_session_state.h"

namespace lirafon {

// The system media session of this platform: MPRIS2 on the session bus as
// "org.mpris.MediaPlayer2.lirafon". It shows what `publish` and `publishItem` give it and turns
// the bus's commands into `commands`. Repeat and shuffle are shown but not set from the bus;
// OpenUri is refused.
class MprisService : public QObject {
  Q_OBJECT

 public:
  static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.lirafon");
  static inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

  // `serviceName`: another name only where several run on one bus (tests).
  MprisService(MediaSessionCommands commands, QDBusConnection bus = QDBusConnection::sessionBus(),
               QString serviceName = kServiceName, QObject* parent = nullptr);
  ~MprisService() override;

  // False when the bus or the name was not available (another instance holds it).
  bool isRegistered() const { return registered_; }

  void publish(const MediaSessionState& state);
  void publishItem(const std::optional<MediaItem>& item);

  const MediaSessionState& state() const { return state_; }
  const std::optional<MediaItem>& item() const { return item_; }
  const MediaSessionCommands& commands() const { return commands_; }

  // The MPRIS forms of the published values.
  QString playbackStatus() const;
  QString loopStatus() const;
  QVariantMap metadata() const;
  // The current position when the commands can tell it, else the published one.
  qint64 positionMicroseconds() const;
  // The published item's length; 0 without an item or a known length.
  qint64 lengthMicroseconds() const { return item_ ? item_->duration.count() : 0; }
  // The track id of the published item ("/org/mpris/MediaPlayer2/TrackList/NoTrack" without).
  QString trackId() const;

 signals:
  void seeked(qlonglong position);

 private:
  void sendPropertiesChanged(const QVariantMap& changed);

  MediaSessionCommands commands_;
  QDBusConnection bus_;
  QString serviceName_;
  bool registered_ = false;
  MediaSessionState state_;
  // Since the last publication: where a playing position should be by now.
  QElapsedTimer sincePublished_;
  std::optional<MediaItem> item_;
};

}  // namespace lirafon
