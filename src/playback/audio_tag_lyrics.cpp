/*
 * Looks for lyrics in a file's tags on a pool thread and publishes them on the event bus once the
 * awaiting coroutine resumes.
 */
#include "playback/audio_tag_lyrics.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <stdexcept>
#include <utility>

#include "core/event_bus.h"
#include "core/logger.h"
#include "playback/song_tags_read_event.h"

namespace lirafon {

std::optional<QString> embeddedLyrics(const QString& path) {
  // The false skips reading audio properties such as duration and bitrate, which are not needed
  // for tags.
  const TagLib::FileRef file(QFile::encodeName(path).constData(), false);
  if (file.isNull()) {
    throw std::runtime_error("not a readable audio file: " + path.toStdString());
  }
  const TagLib::PropertyMap properties = file.file()->properties();
  // LYRICS wins over UNSYNCEDLYRICS, but a blank value does not end the search. Several values
  // under one key are joined by line breaks, and to8Bit(true) produces the UTF-8 that
  // fromStdString expects.
  for (const char* key : {"LYRICS", "UNSYNCEDLYRICS"}) {
    const auto found = properties.find(key);
    if (found != properties.end() && !found->second.isEmpty()) {
      const QString lyrics = QString::fromStdString(found->second.toString("\n").to8Bit(true));
      if (!lyrics.trimmed().isEmpty()) {
        return lyrics;
      }
    }
  }
  return std::nullopt;
}

// Both strings are taken by value, since the coroutine may still use them after the caller's own
// have gone.
QCoro::Task<void> announceEmbeddedLyrics(QString songId, QString path) {
  // QtConcurrent hands over only QException failures: the error travels as text.
  auto reading = QtConcurrent::run([path]() -> std::pair<std::optional<QString>, QString> {
    try {
      return {embeddedLyrics(path), QString()};
    } catch (const std::exception& error) {
      return {std::nullopt, QString::fromUtf8(error.what())};
    }
  });
  const auto [lyrics, error] = co_await reading;
  // An empty error text marks success; a file without lyrics then ends here silently, with neither
  // an event nor a log entry.
  if (!error.isEmpty()) {
    logError(QStringLiteral("标签解析失败：") + error);
  } else if (lyrics) {
    appEventBus().fire(SongTagsReadEvent{songId, *lyrics});
  }
}

}  // namespace lirafon
