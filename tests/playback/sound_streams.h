#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace lirafon::testing {

// What `pactl` prints for these arguments.
inline QString pactlOutput(const QStringList& arguments) {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), arguments);
  pactl.waitForFinished(10000);
  return QString::fromUtf8(pactl.readAllStandardOutput());
}

// One stream of this process on the sound server.
struct SoundStream {
  bool corked = false;
  // The sink's number.
  QString sink;
};

// This process's streams on the sound server, as `pactl` lists them (other tests may play on
// the same server meanwhile), by their numbers.
inline QMap<QString, SoundStream> ownSoundStreams() {
  const QString ours = QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
  QMap<QString, SoundStream> streams;
  QString number;
  SoundStream stream;
  for (const QString& line : pactlOutput({QStringLiteral("list"), QStringLiteral("sink-inputs")}).split(u'\n')) {
    const QString field = line.trimmed();
    if (line.startsWith(QStringLiteral("Sink Input #"))) {
      number = line.mid(12);
      stream = {};
    } else if (field.startsWith(QStringLiteral("Sink: "))) {
      stream.sink = field.mid(6);
    } else if (field.startsWith(QStringLiteral("Corked:"))) {
      stream.corked = field == QStringLiteral("Corked: yes");
    } else if (field == ours) {
      streams.insert(number, stream);
    }
  }
  return streams;
}

// Each stream's number, and whether it is corked (paused).
inline QMap<QString, bool> soundStreamsCorked() {
  QMap<QString, bool> corked;
  const QMap<QString, SoundStream> streams = ownSoundStreams();
  for (auto it = streams.begin(); it != streams.end(); ++it) {
    corked.insert(it.key(), it->corked);
  }
  return corked;
}

// The numbers of this process's streams.
inline QStringList soundStreams() {
  return ownSoundStreams().keys();
}

// The number of the sink named `name`; empty when there is none.
inline QString sinkNumber(const QString& name) {
  for (const QString& line : pactlOutput({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).split(u'\n')) {
    const QStringList fields = line.split(u'\t');
    if (fields.size() > 1 && fields.at(1) == name) {
      return fields.at(0);
    }
  }
  return {};
}

}  // namespace lirafon::testing
