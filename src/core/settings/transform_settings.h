#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "core/enums.h"
#include "core/settings/json_writers.h"

namespace lirafon {

// Streaming, transcoding, automatic download and audio cache choices.
struct TransformSettings {
  static constexpr const char* key = "transform_settings";

  bool forceOfflineMode = false;
  bool allowMobileStream = false;
  AudioQuality ngOnlineAudioQuality = AudioQuality::standard;
  AudioQuality wifiOnlineAudioQuality = AudioQuality::origin;
  AudioFormat transcodeFormats = AudioFormat::mp3;
  bool saveWhenStreaming = true;
  // None and the empty list both mean no automatic downloads.
  std::optional<QStringList> autoDownloadSongTypes;
  AudioQuality autoDownloadAudioQuality = AudioQuality::origin;
  // Audio cache limit in gigabytes of 2^30 bytes.
  int downloadLimit = 2;
  AudioQuality lastDownloadAudioQuality = AudioQuality::origin;
  std::optional<QString> lastDownloadPath;

  static TransformSettings fromJson(const Json& map);
  Json toJson() const;
  // The cache limit in bytes.
  qint64 downloadLimitBytes() const;

  bool operator==(const TransformSettings&) const = default;
};

}  // namespace lirafon
