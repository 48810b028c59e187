#pragma once

#include <QObject>
#include <QString>

#include "playback/pulse_library.h"

namespace lirafon {

// A corked (paused) stream on the sound server's sink the local player plays on, held for the
// session. A PulseAudio null sink with no stream wakes only every two seconds, and a new stream
// waits for that wake before its first sound; with one stream held open it wakes as often as
// that stream asks, and every stream the player opens (the session's first song, a song of
// another sample rate) starts at once.
//
// A stream of its own, straight on the sound server (PulseAudio, or PipeWire's PulseAudio
// server): the player's stream closes whenever libmpv stops or reopens the output for another
// format, this one stays, and it costs neither libmpv nor a decoder. It follows the device the
// player is on (the AudioOutputDevice events on `appEventBus`); a device of another kind than
// "pulse/…" holds it on the server's default sink. Nothing is ever written to it, and it is not
// reported to the player's users; a failure is only logged.
class AwakeSoundOutput : public QObject {
  Q_OBJECT

 public:
  // On the sound server at `server` (libpulse's form, e.g. "unix:/run/user/1000/pulse/native"),
  // or the environment's (PULSE_SERVER, else the user's) when empty. Throws std::runtime_error
  // when libpulse cannot be loaded or its thread cannot start.
  explicit AwakeSoundOutput(const QString& server = {}, QObject* parent = nullptr);
  ~AwakeSoundOutput() override;
  AwakeSoundOutput(const AwakeSoundOutput&) = delete;
  AwakeSoundOutput& operator=(const AwakeSoundOutput&) = delete;

  // A libmpv device name ("auto", "pulse/<sink>", "alsa/…").
  void setAudioDevice(const QString& name);
  // The sink the stream is held on; empty for the server's default.
  QString sinkName() const;

 private:
  static void onContextState(pa_context* context, void* self);
  static void onStreamState(pa_stream* stream, void* self);
  // With the loop's lock held.
  void openStream();
  void closeStream();
  // Logs the sound server's reason.
  void logFailure();

  const PulseLibrary& pulse_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  // Read and written with the loop's lock held.
  QString sink_;
};

}  // namespace lirafon
