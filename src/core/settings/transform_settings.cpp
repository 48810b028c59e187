/*
 * Converts the streaming, download and cache choices to and from the JSON object kept under the
 * group's key, and turns the cache limit into bytes.
 */
#include "core/settings/transform_settings.h"

namespace lirafon {

using namespace json_writers;

TransformSettings TransformSettings::fromJson(const Json& map) {
  const JsonReader members(map, key);
  TransformSettings s;
  s.forceOfflineMode = members.boolOr("forceOfflineMode", false);
  s.allowMobileStream = members.boolOr("allowMobileStream", false);
  s.ngOnlineAudioQuality = members.enumOr("ngOnlineAudioQuality", AudioQuality::standard);
  s.wifiOnlineAudioQuality = members.enumOr("wifiOnlineAudioQuality", AudioQuality::origin);
  s.transcodeFormats = members.enumOr("transcodeFormats", AudioFormat::mp3);
  s.saveWhenStreaming = members.boolOr("saveWhenStreaming", true);
  // After reading, the optional holds a list even if none was stored, while a default-constructed
  // group holds none. Both mean the same to the program, but operator== tells them apart.
  s.autoDownloadSongTypes = members.optionalTextList("autoDownloadSongTypes").value_or(QStringList());
  s.autoDownloadAudioQuality = members.enumOr("autoDownloadAudioQuality", AudioQuality::origin);
  s.downloadLimit = members.intOr("downloadLimit", 2);
  s.lastDownloadAudioQuality = members.enumOr("lastDownloadAudioQuality", AudioQuality::origin);
  s.lastDownloadPath = members.optionalText("lastDownloadPath");
  return s;
}

Json TransformSettings::toJson() const {
  return {
      {"forceOfflineMode", forceOfflineMode},
      {"allowMobileStream", allowMobileStream},
      {"ngOnlineAudioQuality", index(ngOnlineAudioQuality)},
      {"wifiOnlineAudioQuality", index(wifiOnlineAudioQuality)},
      {"transcodeFormats", index(transcodeFormats)},
      {"saveWhenStreaming", saveWhenStreaming},
      {"autoDownloadSongTypes", textList(autoDownloadSongTypes)},
      {"autoDownloadAudioQuality", index(autoDownloadAudioQuality)},
      {"downloadLimit", downloadLimit},
      {"lastDownloadAudioQuality", index(lastDownloadAudioQuality)},
      {"lastDownloadPath", text(lastDownloadPath)},
  };
}

qint64 TransformSettings::downloadLimitBytes() const {
  // Widening comes before the shift because the default limit of 2 already gives 2147483648, one
  // more than a 32-bit int can hold. In 64 bits even the largest int fits, as 2^31 times 2^30 is
  // 2^61.
  return static_cast<qint64>(downloadLimit) << 30;
}

}  // namespace lirafon
