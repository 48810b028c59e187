#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "core/enums.h"
#include "core/records/audio_info.h"
#include "core/settings/transform_settings.h"
#include "servers/http_headers.h"
#include "servers/network_type.h"

namespace lirafon {

// What finding a song's local file depends on besides the song.
struct CachedAudioLookup {
  // The audio cache (cache/lf_caches/songs) and the default download folder (support/songs).
  QString audioCacheFolder;
  QString downloadFolder;
  AudioFormat transcodeFormat = AudioFormat::mp3;
  // The song's stream quality (songStreamQuality).
  AudioQuality streamQuality = AudioQuality::origin;
  // Whether a file lies at the path; a regular-file check when not set.
  std::function<bool(const QString&)> fileExists;
};

// The song's local audio file, whether or not it exists: its recorded download (relative to
// the download folder) when that file is there; else the cache file named by its suffix or by
// the transcoding format, whichever exists, or the one the stream quality would fill.
QString cachedAudioPathIn(const AudioInfo& song, const CachedAudioLookup& lookup);
// The same in the program's folders with its settings, network type and current server.
QString cachedAudioPath(const AudioInfo& song);

// Answers "has this song a local file" for many songs in a row (the offline walks through a
// queue): the audio cache folder is listed once, at the first question, instead of checking
// each candidate file on disk.
class LocalFileCheck {
 public:
  bool operator()(const AudioInfo& song);

 private:
  // Taken at the first question.
  struct Snapshot {
    CachedAudioLookup lookup;
    // The audio cache folder with a final "/", and the names of its files.
    QString cachePrefix;
    QSet<QString> cachedNames;
  };
  std::optional<Snapshot> snapshot_;
};

// Origin for an "m4a" suffix (exactly); otherwise the quality the settings keep for a mobile
// connection, or for every other one.
AudioQuality streamQualityFor(const QString& suffix, const TransformSettings& settings, NetworkType network);
// The same with the program's settings and current network type.
AudioQuality songStreamQuality(const AudioInfo& song, const QString& suffix);

// The current server's stream address for the song in its stream quality and the transcoding
// format; empty without a current server.
QString songStreamUrl(const AudioInfo& song);
// The headers media requests to the current server need; none without one.
HttpHeaders songMediaHeaders(const AudioInfo& song);

}  // namespace lirafon
