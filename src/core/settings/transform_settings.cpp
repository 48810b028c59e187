#include "core/settings/transform_settings.h"

namespace lirafon {

using namespace json_members;

TransformSettings TransformSettings::fromJson(const Json& map) {
  TransformSettings s;
  s.forceOfflineMode = boolOr(map, "forceOfflineMode", false);
  s.allowMobileStream = boolOr(map, "allowMobileStream", false);
  s.ngOnlineAudioQuality = enumOr(map, "ngOnlineAudioQuality", AudioQuality::standard);
  s.wifiOnlineAudioQuality = enumOr(map, "wifiOnlineAudioQuality", AudioQuality::origin);
  s.transcodeFormats = enumOr(map, "transcodeFormats", AudioFormat::mp3);
  s.saveWhenStreaming = boolOr(map, "saveWhenStreaming", true);
  s.autoDownloadSongTypes = optionalTextList(map, "autoDownloadSongTypes").value_or(QStringList());
  s.autoDownloadAudioQuality = enumOr(map, "autoDownloadAudioQuality", AudioQuality::origin);
  s.downloadLimit = intOr(map, "downloadLimit", 2);
  s.lastDownloadAudioQuality = enumOr(map, "lastDownloadAudioQuality", AudioQuality::origin);
  s.lastDownloadPath = optionalText(map, "lastDownloadPath");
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
  return static_cast<qint64>(downloadLimit) << 30;
}

}  // namespace lirafon
