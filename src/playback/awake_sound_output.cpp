#include "playback/awake_sound_output.h"

#include <QMetaObject>
#include <QPointer>

#include <stdexcept>

#include "core/event_bus.h"
#include "core/logger.h"
#include "playback/audio_output_device.h"

namespace lirafon {

namespace {

const QString kPulseDevicePrefix = QStringLiteral("pulse/");
// As libmpv asks for its own stream: the sink then wakes as often as a playing stream needs.
constexpr pa_usec_t kStreamLatency = 100'000;

// Holds the loop's lock for a scope.
class LoopLock {
 public:
  LoopLock(const PulseLibrary& pulse, pa_threaded_mainloop* loop) : pulse_(pulse), loop_(loop) {
    pulse_.mainloopLock(loop_);
  }
  ~LoopLock() { pulse_.mainloopUnlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  const PulseLibrary& pulse_;
  pa_threaded_mainloop* loop_;
};

QString sinkOfDevice(const QString& device) {
  return device.startsWith(kPulseDevicePrefix) ? device.mid(kPulseDevicePrefix.size()) : QString();
}

}  // namespace

AwakeSoundOutput::AwakeSoundOutput(const QString& server, QObject* parent) : QObject(parent), pulse_(pulseLibrary()) {
  loop_ = pulse_.mainloopNew();
  if (loop_ == nullptr) {
    throw std::runtime_error("libpulse made no main loop");
  }
  context_ = pulse_.contextNew(pulse_.mainloopApi(loop_), "Lirafon");
  if (context_ == nullptr || pulse_.mainloopStart(loop_) < 0) {
    if (context_ != nullptr) {
      pulse_.contextUnref(context_);
    }
    pulse_.mainloopFree(loop_);
    throw std::runtime_error("libpulse could not start its main loop");
  }
  {
    const LoopLock lock(pulse_, loop_);
    pulse_.contextSetStateCallback(context_, &AwakeSoundOutput::onContextState, this);
    // No server is started for it.
    const QByteArray address = server.toUtf8();
    if (pulse_.contextConnect(context_, server.isEmpty() ? nullptr : address.constData(), PA_CONTEXT_NOAUTOSPAWN,
                              nullptr) < 0) {
      logFailure();
    }
  }
  appEventBus().subscribe<AudioOutputDevice>(this, [this](const AudioOutputDevice& device) {
    setAudioDevice(device.name);
  });
}

AwakeSoundOutput::~AwakeSoundOutput() {
  {
    const LoopLock lock(pulse_, loop_);
    closeStream();
    pulse_.contextSetStateCallback(context_, nullptr, nullptr);
    pulse_.contextDisconnect(context_);
    pulse_.contextUnref(context_);
  }
  pulse_.mainloopStop(loop_);
  pulse_.mainloopFree(loop_);
}

void AwakeSoundOutput::setAudioDevice(const QString& name) {
  const LoopLock lock(pulse_, loop_);
  const QString sink = sinkOfDevice(name);
  if (sink == sink_) {
    return;
  }
  sink_ = sink;
  if (pulse_.contextState(context_) == PA_CONTEXT_READY) {
    closeStream();
    openStream();
  }
}

QString AwakeSoundOutput::sinkName() const {
  const LoopLock lock(pulse_, loop_);
  return sink_;
}

void AwakeSoundOutput::onContextState(pa_context* context, void* self) {
  auto* output = static_cast<AwakeSoundOutput*>(self);
  const pa_context_state_t state = output->pulse_.contextState(context);
  if (state == PA_CONTEXT_READY) {
    output->openStream();
  } else if (state == PA_CONTEXT_FAILED) {
    output->logFailure();
  }
}

void AwakeSoundOutput::onStreamState(pa_stream* stream, void* self) {
  auto* output = static_cast<AwakeSoundOutput*>(self);
  if (output->pulse_.streamState(stream) == PA_STREAM_FAILED) {
    output->logFailure();
  }
}

void AwakeSoundOutput::openStream() {
  const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 2};
  stream_ = pulse_.streamNew(context_, "Lirafon", &format, nullptr);
  if (stream_ == nullptr) {
    logFailure();
    return;
  }
  pulse_.streamSetStateCallback(stream_, &AwakeSoundOutput::onStreamState, this);
  const auto unset = static_cast<uint32_t>(-1);
  const pa_buffer_attr buffer{unset, static_cast<uint32_t>(pulse_.usecToBytes(kStreamLatency, &format)), unset, unset,
                              unset};
  const QByteArray sink = sink_.toUtf8();
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
  if (pulse_.streamConnectPlayback(stream_, sink_.isEmpty() ? nullptr : sink.constData(), &buffer, flags, nullptr,
                                   nullptr) < 0) {
    logFailure();
  }
}

void AwakeSoundOutput::closeStream() {
  if (stream_ == nullptr) {
    return;
  }
  pulse_.streamSetStateCallback(stream_, nullptr, nullptr);
  pulse_.streamDisconnect(stream_);
  pulse_.streamUnref(stream_);
  stream_ = nullptr;
}

void AwakeSoundOutput::logFailure() {
  // The context's last error, whatever failed: a stream's errors are kept in its context.
  const QString what = QString::fromUtf8(pulse_.strerror(pulse_.contextErrno(context_)));
  // Called on the loop's thread too: the log line is written on the object's own.
  QMetaObject::invokeMethod(
      this, [what] { logWarning(QStringLiteral("保持音频输出失败：") + what); }, Qt::QueuedConnection);
}

}  // namespace lirafon
