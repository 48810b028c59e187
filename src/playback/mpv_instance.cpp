#include "playback/mpv_instance.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>

#include "playback/audio_proxy.h"
#include "playback/mpv_library.h"

#include <clocale>
#include <stdexcept>
#include <utility>
#include <vector>

#include "servers/credential_mask.h"

namespace lirafon {

namespace {

// Observed property ids.
enum Property : uint64_t { pauseId = 1, timePosId, durationId, cacheTimeId, speedId, eofId, deviceId, deviceListId };

// Hook ids.
enum Hook : uint64_t { onLoadId = 1, onUnloadId };

const char* const kServerProtocols = "protocol_whitelist=[http,https,tcp,tls]";

// The system's bundle of trusted certificates, where the distributions keep it.
QByteArray systemCaFile() {
  for (const char* path : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                           "/etc/ssl/ca-bundle.pem", "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",
                           "/etc/ssl/cert.pem"}) {
    if (QFileInfo::exists(QString::fromLatin1(path))) {
      return path;
    }
  }
  return {};
}

std::chrono::microseconds fromSeconds(double seconds) {
  return std::chrono::microseconds(static_cast<qint64>(seconds * 1e6));
}

QString nodeString(const mpv_node& node, const char* key) {
  if (node.format != MPV_FORMAT_NODE_MAP) {
    return {};
  }
  for (int i = 0; i < node.u.list->num; ++i) {
    if (qstrcmp(node.u.list->keys[i], key) == 0 && node.u.list->values[i].format == MPV_FORMAT_STRING) {
      return QString::fromUtf8(node.u.list->values[i].u.string);
    }
  }
  return {};
}

// An error worth the player's log: failures of the file, decoders, the core and streams, and
// of ffmpeg's network layer (where a refused connection is reported).
bool isPlayerError(const QByteArray& module, const QString& text) {
  static const QList<QByteArray> modules = {"file", "vd", "ad", "cplayer", "stream"};
  return modules.contains(module) || (module == "ffmpeg" && text.startsWith(QStringLiteral("tcp:")));
}

}  // namespace

QString maskedAddressesIn(QString text) {
  static const QRegularExpression address(QStringLiteral(R"(https?://[^\s'"<>]+)"));
  QList<std::pair<qsizetype, qsizetype>> spans;
  for (auto it = address.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    spans.prepend({match.capturedStart(), match.capturedLength()});
  }
  for (const auto& [start, length] : spans) {
    text.replace(start, length, maskedUri(text.mid(start, length)));
  }
  return maskedProxyTokens(text);
}

MpvInstance::MpvInstance(const QString& title, MpvOptions extraOptions, QObject* parent)
    : QObject(parent), library_(mpvLibrary()) {
  // libmpv refuses to start under a numeric locale other than "C".
  std::setlocale(LC_NUMERIC, "C");
  handle_ = library_.create();
  if (!handle_) {
    throw std::runtime_error("libmpv could not be created");
  }
  const QByteArray titleBytes = title.toUtf8();
  const QByteArray lavfOptions = QByteArray("seg_max_retry=5,strict=experimental,") + kServerProtocols;
  MpvOptions options = {{"vid", "no"},           {"vo", "null"},
                        {"idle", "yes"},         {"pause", "yes"},
                        {"keep-open", "yes"},    {"audio-display", "no"},
                        {"network-timeout", "5"}, {"osc", "no"},
                        {"osd-level", "0"},      {"title", titleBytes},
                        {"demuxer-max-bytes", "33554432"}, {"demuxer-max-back-bytes", "33554432"},
                        {"demuxer-lavf-o", lavfOptions},    {"stream-lavf-o", kServerProtocols},
                        {"sub-ass", "no"},       {"sub-visibility", "no"},
                        {"secondary-sub-visibility", "no"}, {"load-scripts", "no"},
                        {"config", "no"},        {"input-default-bindings", "no"},
                        // libmpv's own https (without the proxy, and redirects it follows itself)
                        // checks certificates as the program's client does.
                        {"tls-verify", "yes"}};
  if (const QByteArray caFile = systemCaFile(); !caFile.isEmpty()) {
    options.append({"tls-ca-file", caFile});
  }
  options.append(extraOptions);
  for (const auto& [name, value] : options) {
    library_.setOptionString(handle_, name.constData(), value.constData());
  }
  if (library_.initialize(handle_) < 0) {
    library_.terminateDestroy(handle_);
    throw std::runtime_error("libmpv could not be initialised");
  }
  library_.requestLogMessages(handle_, "error");
  library_.observeProperty(handle_, pauseId, "pause", MPV_FORMAT_FLAG);
  library_.observeProperty(handle_, timePosId, "time-pos", MPV_FORMAT_DOUBLE);
  library_.observeProperty(handle_, durationId, "duration", MPV_FORMAT_DOUBLE);
  library_.observeProperty(handle_, cacheTimeId, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
  library_.observeProperty(handle_, speedId, "speed", MPV_FORMAT_DOUBLE);
  observeEndOfFile();
  library_.observeProperty(handle_, deviceId, "audio-device", MPV_FORMAT_STRING);
  library_.observeProperty(handle_, deviceListId, "audio-device-list", MPV_FORMAT_NODE);
  library_.hookAdd(handle_, onLoadId, "on_load", 0);
  library_.hookAdd(handle_, onUnloadId, "on_unload", 0);
  // Called on libmpv's threads: only a queued call onto the loop.
  library_.setWakeupCallback(
      handle_,
      [](void* self) {
        QMetaObject::invokeMethod(static_cast<MpvInstance*>(self), &MpvInstance::drainEvents, Qt::QueuedConnection);
      },
      this);
}

MpvInstance::~MpvInstance() {
  library_.setWakeupCallback(handle_, nullptr, nullptr);
  library_.terminateDestroy(handle_);
}

void MpvInstance::command(std::initializer_list<const char*> args) {
  std::vector<const char*> argv(args);
  argv.push_back(nullptr);
  library_.command(handle_, argv.data());
}

void MpvInstance::observeEndOfFile() {
  library_.observeProperty(handle_, eofId, "eof-reached", MPV_FORMAT_FLAG);
}

void MpvInstance::announcePlaying() {
  if (playing() != announcedPlaying_) {
    announcedPlaying_ = playing();
    emit playingChanged(announcedPlaying_);
  }
}

void MpvInstance::setFlag(const char* name, bool value) {
  int flag = value ? 1 : 0;
  library_.setProperty(handle_, name, MPV_FORMAT_FLAG, &flag);
}

void MpvInstance::open(const MediaSource& media, bool play) {
  // The song before is replaced, not stopped: a stop leaves libmpv idle, and idle it closes the
  // sound device, which the next song then opens anew (on some sound servers over a second
  // before its first sound).
  forgetMedia();
  setPaused(true);
  media_ = media;
  loaded_ = false;
  eofReached_ = false;
  // A new song stands at its start, with nothing of it loaded and the length its library row
  // gives, until libmpv says otherwise; one that never opens (its server is down) would else
  // show where the song before it was, and how long that one was.
  position_ = std::chrono::microseconds(0);
  buffered_ = std::chrono::microseconds(0);
  if (const std::chrono::microseconds known = media.audioInfo.duration; known != duration_) {
    duration_ = known;
    emit durationChanged(duration_);
  }
  emit positionChanged(position_);
  const QByteArray uri = media.uri.toUtf8();
  command({"loadfile", uri.constData(), "replace"});
  // Events of files opened before this one may still be queued: only this entry's start
  // makes the next "loaded" ours.
  int64_t entry = 0;
  library_.getProperty(handle_, "playlist/0/id", MPV_FORMAT_INT64, &entry);
  expectedEntry_ = entry;
  entryStarted_ = false;
  if (play) {
    setPaused(false);
  }
  announcePlaying();
}

void MpvInstance::stop() {
  command({"stop"});
  command({"playlist-clear"});
  command({"playlist-play-index", "none"});
  forgetMedia();
  announcePlaying();
}

void MpvInstance::forgetMedia() {
  media_.reset();
  loaded_ = false;
  entryStarted_ = false;
  pendingSeek_.reset();
}

void MpvInstance::standAtStart() {
  // A seek that waited for the media is void: nothing of it will play, and the next start
  // opens it anew from its start.
  pendingSeek_.reset();
  buffered_ = std::chrono::microseconds(0);
  if (position_.count() != 0) {
    position_ = std::chrono::microseconds(0);
    emit positionChanged(position_);
  }
}

void MpvInstance::setPaused(bool paused) {
  setFlag("pause", paused);
  // Known at once: a caller that asks right after sees the new state.
  if (paused_ != paused) {
    paused_ = paused;
    emit pausedChanged(paused);
  }
  announcePlaying();
}

void MpvInstance::seek(std::chrono::microseconds position) {
  // libmpv drops a seek before the file is loaded: it is made once the file is there.
  if (!loaded_) {
    pendingSeek_ = position;
    // Where the song will start is where it stands now (a rewound song shows 0:00 at once).
    position_ = position;
    emit positionChanged(position_);
    return;
  }
  const QByteArray seconds = QByteArray::number(static_cast<double>(position.count()) / 1e6, 'f', 6);
  command({"seek", seconds.constData(), "absolute"});
}

void MpvInstance::setSpeed(double rate) {
  if (rate > 0) {
    library_.setProperty(handle_, "speed", MPV_FORMAT_DOUBLE, &rate);
  }
}

void MpvInstance::setVolume(double level) {
  double volume = level * 100.0;
  library_.setProperty(handle_, "volume", MPV_FORMAT_DOUBLE, &volume);
}

double MpvInstance::volume() const {
  double volume = 0;
  library_.getProperty(handle_, "volume", MPV_FORMAT_DOUBLE, &volume);
  return volume / 100.0;
}

void MpvInstance::setLoopFile(bool loop) {
  library_.setPropertyString(handle_, "loop-file", loop ? "yes" : "no");
  library_.setPropertyString(handle_, "loop-playlist", "no");
}

void MpvInstance::setAudioDevice(const QString& name) {
  library_.setPropertyString(handle_, "audio-device", name.toUtf8().constData());
}

void MpvInstance::drainEvents() {
  while (handle_) {
    mpv_event* event = library_.waitEvent(handle_, 0);
    if (event->event_id == MPV_EVENT_NONE) {
      break;
    }
    handle(*event);
  }
  // libmpv hands out a file's end before the log lines written before it: the end is told once
  // the batch is read, when a failed audio device has said so.
  if (std::exchange(completionPending_, false)) {
    emit completed();
  }
  // Told after the error texts of the batch too: a refused connection to the proxy reopens the
  // song on its text, and the failure of the entry it replaced is no failure of the song.
  if (std::exchange(failedEntry_, std::nullopt) == expectedEntry_ && media_) {
    standAtStart();
    emit mediaFailed();
  }
}

void MpvInstance::handle(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
      handlePropertyChange(event);
      break;
    case MPV_EVENT_LOG_MESSAGE:
      handleLogMessage(event);
      break;
    case MPV_EVENT_HOOK:
      handleHook(event);
      break;
    case MPV_EVENT_START_FILE:
      entryStarted_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id == expectedEntry_;
      break;
    case MPV_EVENT_FILE_LOADED:
      if (!entryStarted_ || !media_) {
        break;
      }
      loaded_ = true;
      // libmpv reports a property only when it differs from the value it reported last: a
      // short song that ends before its predecessor's "ended" was ever seen as over would end
      // unseen. Observing anew makes it report the new file's value from scratch.
      library_.unobserveProperty(handle_, eofId);
      eofReached_ = false;
      observeEndOfFile();
      if (pendingSeek_) {
        seek(*std::exchange(pendingSeek_, std::nullopt));
      }
      break;
    case MPV_EVENT_END_FILE: {
      const auto* end = static_cast<const mpv_event_end_file*>(event.data);
      if (end->reason == MPV_END_FILE_REASON_ERROR && end->playlist_entry_id == expectedEntry_ && media_) {
        failedEntry_ = expectedEntry_;
      }
      break;
    }
    default:
      break;
  }
}

void MpvInstance::handlePropertyChange(const mpv_event& event) {
  const auto* property = static_cast<const mpv_event_property*>(event.data);
  const bool has = property->format != MPV_FORMAT_NONE && property->data;
  const double number = has && property->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property->data) : 0.0;
  const bool flag = has && property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) != 0;
  // Until libmpv starts the entry opened last, the time, length and read-ahead it reports are
  // those of the file before, read before the replace: a song that never opens would keep them.
  const bool ofOpenedEntry = entryStarted_;
  switch (event.reply_userdata) {
    case pauseId:
      if (has && paused_ != flag) {
        paused_ = flag;
        emit pausedChanged(flag);
        announcePlaying();
      }
      break;
    case timePosId:
      if (has && ofOpenedEntry) {
        // libmpv takes the sound device's latency off: just after a rewind it reports a time
        // before the start, which would be saved and shown as such.
        position_ = std::max(fromSeconds(number), std::chrono::microseconds(0));
        emit positionChanged(position_);
      }
      break;
    case durationId:
      if (has && ofOpenedEntry && fromSeconds(number) != duration_) {
        duration_ = fromSeconds(number);
        emit durationChanged(duration_);
      }
      break;
    case cacheTimeId:
      if (ofOpenedEntry) {
        buffered_ = fromSeconds(number);
      }
      break;
    case speedId:
      if (has && number != speed_) {
        speed_ = number;
        emit speedChanged(speed_);
      }
      break;
    case eofId:
      // Only the loaded file's end counts: a report still queued from the file before does not.
      if (loaded_ && flag != eofReached_) {
        eofReached_ = flag;
        if (flag && media_) {
          completionPending_ = true;
        }
      }
      break;
    case deviceId:
      if (has) {
        const QString name = QString::fromUtf8(*static_cast<char**>(property->data));
        AudioOutputDevice device{name, {}};
        for (const AudioOutputDevice& known : devices_) {
          if (known.name == name) {
            device = known;
          }
        }
        device_ = device;
        emit audioDeviceChanged(device);
      }
      break;
    case deviceListId:
      if (has && property->format == MPV_FORMAT_NODE) {
        const auto* node = static_cast<const mpv_node*>(property->data);
        devices_.clear();
        if (node->format == MPV_FORMAT_NODE_ARRAY) {
          for (int i = 0; i < node->u.list->num; ++i) {
            const mpv_node& entry = node->u.list->values[i];
            const QString name = nodeString(entry, "name");
            devices_.append({name, name == QStringLiteral("auto") ? QString() : nodeString(entry, "description")});
          }
        }
        emit audioDevicesChanged(devices_);
      }
      break;
    default:
      break;
  }
}

void MpvInstance::handleLogMessage(const mpv_event& event) {
  const auto* message = static_cast<const mpv_event_log_message*>(event.data);
  if (qstrcmp(message->level, "error") != 0 && qstrcmp(message->level, "fatal") != 0) {
    return;
  }
  const QString text = QString::fromUtf8(message->text).trimmed();
  const QByteArray module(message->prefix);
  if (isPlayerError(module, text)) {
    emit errorText(maskedAddressesIn(text));
  }
  // libmpv goes on without sound and, with nothing left to play, reports the file as ended.
  if (module == "cplayer" && text.contains(QStringLiteral("audio device"))) {
    emit audioDeviceFailed();
  }
}

void MpvInstance::handleHook(const mpv_event& event) {
  const auto* hook = static_cast<const mpv_event_hook*>(event.data);
  QList<QByteArray> fields;
  if (event.reply_userdata == onLoadId && media_) {
    for (const auto& [name, value] : media_->headers.entries()) {
      fields.append(name.toUtf8() + ": " + value.toUtf8());
    }
  }
  std::vector<mpv_node> items(static_cast<size_t>(fields.size()));
  for (qsizetype i = 0; i < fields.size(); ++i) {
    items[static_cast<size_t>(i)].format = MPV_FORMAT_STRING;
    items[static_cast<size_t>(i)].u.string = fields[i].data();
  }
  mpv_node_list list{static_cast<int>(items.size()), items.data(), nullptr};
  mpv_node value;
  value.format = MPV_FORMAT_NODE_ARRAY;
  value.u.list = &list;
  library_.setProperty(handle_, "file-local-options/http-header-fields", MPV_FORMAT_NODE, &value);
  library_.hookContinue(handle_, hook->id);
}

}  // namespace lirafon
