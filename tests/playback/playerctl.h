#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "signal_record.h"

namespace lirafon::testing {

// playerctl as a user's desktop runs it, against the player `name` (the part after
// "org.mpris.MediaPlayer2."); the loop keeps running meanwhile, so the service can answer.
inline QString playerctl(const QString& name, const QStringList& arguments) {
  QProcess process;
  SignalRecord finished(&process, &QProcess::finished);
  process.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=") + name} + arguments);
  finished.reach(1, 10000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace lirafon::testing
