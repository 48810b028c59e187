#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace lirafon::testing {

// A sine tone of `seconds` made with ffmpeg, in the format the file's suffix names; with
// `lyrics`, the tags carry them. Empty when ffmpeg failed.
inline QString generateTone(const QString& path, double seconds, const QString& lyrics = {}) {
  QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
  if (!lyrics.isEmpty()) {
    arguments << QStringLiteral("-metadata") << QStringLiteral("lyrics=") + lyrics;
  }
  arguments << path;
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
  ffmpeg.waitForFinished(60000);
  return ffmpeg.exitCode() == 0 ? path : QString();
}

}  // namespace lirafon::testing
