#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "playback/audio_output_device.h"
#include "playback/media_source.h"

struct mpv_handle;
struct mpv_event;

namespace lirafon {

struct MpvLibrary;

using MpvOptions = QList<std::pair<QByteArray, QByteArray>>;

// One libmpv instance, audio only, owned by the event loop: libmpv's wakeup callback only posts
// a queued call, and the loop drains the events. Observed properties arrive as signals.
//
// Media from a server may only use http, https, tcp and tls (no "allowed_extensions=ALL", which
// lets a playlist name any local file); local files are opened as plain paths.
class MpvInstance : public QObject {
  Q_OBJECT

 public:
  // `extraOptions` are set after the fixed ones (tests: ao=null, ao-null-untimed=yes).
  // Throws std::runtime_error when libmpv cannot be loaded or created.
  explicit MpvInstance(const QString& title, MpvOptions extraOptions = {}, QObject* parent = nullptr);
  ~MpvInstance() override;

  // Stops what plays, loads the media paused and starts it when `play` is set.
  void open(const MediaSource& media, bool play);
  // Unloads the media.
  void stop();
  void setPaused(bool paused);
  void seek(std::chrono::microseconds position);
  void setSpeed(double rate);
  // `level` from 0.0 to 1.0.
  void setVolume(double level);
  void setLoopFile(bool loop);
  void setAudioDevice(const QString& name);

  bool paused() const { return paused_; }
  // Playing: not paused while a media is loaded.
  bool playing() const { return media_.has_value() && !paused_; }
  bool eofReached() const { return eofReached_; }
  std::chrono::microseconds position() const { return position_; }
  std::chrono::microseconds duration() const { return duration_; }
  std::chrono::microseconds buffered() const { return buffered_; }
  double speed() const { return speed_; }
  double volume() const;
  // The media loaded now, none after `stop`.
  const std::optional<MediaSource>& media() const { return media_; }
  // libmpv's audio outputs and the one in use, as last reported.
  const QList<AudioOutputDevice>& audioDevices() const { return devices_; }
  const std::optional<AudioOutputDevice>& audioDevice() const { return device_; }

 signals:
  void pausedChanged(bool paused);
  // Playing: not paused while a media is loaded.
  void playingChanged(bool playing);
  void positionChanged(std::chrono::microseconds position);
  void durationChanged(std::chrono::microseconds duration);
  // libmpv took a new playback rate.
  void speedChanged(double speed);
  // The song played to its end (it stays loaded).
  void completed();
  // An error text of libmpv, trimmed, with credentials in addresses and proxy tokens masked.
  void errorText(const QString& text);
  // The audio device could not be opened: nothing can be heard until it can.
  void audioDeviceFailed();
  // The media opened last ended in an error (unreadable, undecodable or unreachable).
  void mediaFailed();
  void audioDevicesChanged(const QList<lirafon::AudioOutputDevice>& devices);
  void audioDeviceChanged(const lirafon::AudioOutputDevice& device);

 private:
  void drainEvents();
  void handle(const mpv_event& event);
  void handlePropertyChange(const mpv_event& event);
  void handleLogMessage(const mpv_event& event);
  void handleHook(const mpv_event& event);
  void command(std::initializer_list<const char*> args);
  void setFlag(const char* name, bool value);
  void observeEndOfFile();
  void announcePlaying();
  // Holds no media, without telling libmpv.
  void forgetMedia();
  // The media that failed to open: at its start, nothing of it loaded.
  void standAtStart();

  const MpvLibrary& library_;
  mpv_handle* handle_ = nullptr;
  std::optional<MediaSource> media_;
  // The playlist entry of the media opened last, and whether libmpv has started it.
  int64_t expectedEntry_ = -1;
  bool entryStarted_ = false;
  bool loaded_ = false;
  std::optional<std::chrono::microseconds> pendingSeek_;
  bool paused_ = true;
  bool announcedPlaying_ = false;
  bool eofReached_ = false;
  bool completionPending_ = false;
  // The entry whose end in an error the batch being read reported.
  std::optional<int64_t> failedEntry_;
  std::chrono::microseconds position_{0};
  std::chrono::microseconds duration_{0};
  std::chrono::microseconds buffered_{0};
  double speed_ = 1.0;
  QList<AudioOutputDevice> devices_;
  std::optional<AudioOutputDevice> device_;
};

// Every http or https address in the text with its credentials masked, and every proxy token.
QString maskedAddressesIn(QString text);

}  // namespace lirafon
