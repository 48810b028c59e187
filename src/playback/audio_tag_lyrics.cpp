#include "playback/audio_tag_lyrics.h"

#include <QFile>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <stdexcept>

namespace lirafon {

std::optional<QString> embeddedLyrics(const QString& path) {
  const TagLib::FileRef file(QFile::encodeName(path).constData(), false);
  if (file.isNull()) {
    throw std::runtime_error("not a readable audio file: " + path.toStdString());
  }
  const TagLib::PropertyMap properties = file.file()->properties();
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

}  // namespace lirafon
