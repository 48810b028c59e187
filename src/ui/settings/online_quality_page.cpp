#include "ui/settings/online_quality_page.h"

#include "core/settings/app_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings/transform_settings.h"
#include "core/text_pair.h"
#include "servers/server_manager.h"
#include "ui/settings/quality_rows.h"

namespace lirafon {

QList<AudioFormat> transcodeFormatsOffered(MusicServerType kind) {
  QList<AudioFormat> formats{AudioFormat::mp3};
  if (kind == MusicServerType::navidrome) {
    formats << AudioFormat::opus;
  }
  if (kind != MusicServerType::audioStation && kind != MusicServerType::plex) {
    formats << AudioFormat::aac;
  }
  return formats;
}

AudioQuality OnlineQualityPageModel::wifiQuality() const {
  return appSettings().transformSettings().wifiOnlineAudioQuality;
}

void OnlineQualityPageModel::setWifiQuality(AudioQuality quality) {
  appSettings().transformSettings().wifiOnlineAudioQuality = quality;
  saveTransformSettings();
  emit changed();
}

AudioFormat OnlineQualityPageModel::transcodeFormat() const {
  return appSettings().transformSettings().transcodeFormats;
}

void OnlineQualityPageModel::setTranscodeFormat(AudioFormat format) {
  appSettings().transformSettings().transcodeFormats = format;
  saveTransformSettings();
  emit changed();
}

QList<AudioFormat> OnlineQualityPageModel::formats() const {
  return transcodeFormatsOffered(ServerManager::instance().currentServerType());
}

OnlineQualityPage::OnlineQualityPage(OnlineQualityPageModel* model, QWidget* parent)
    : SettingsListPage(tr2(QStringLiteral("在线音乐音质"), QStringLiteral("Online Music Quality")), {}, parent),
      model_(model) {
  model_->setParent(this);
  connect(model_, &OnlineQualityPageModel::changed, this, &OnlineQualityPage::rebuild);
  rebuild();
}

void OnlineQualityPage::rebuild() {
  QList<QWidget*> qualities;
  for (SettingsRow* row : qualityRows(model_->wifiQuality(), [this](AudioQuality quality) { model_->setWifiQuality(quality); })) {
    qualities << row;
  }
  QList<QWidget*> formats;
  for (const AudioFormat format : model_->formats()) {
    const bool aac = format == AudioFormat::aac;
    formats << checkRow(enumName(format).toUpper(), format == model_->transcodeFormat(),
                        [this, format] { model_->setTranscodeFormat(format); },
                        aac ? std::optional(tr2(QStringLiteral("AAC 格式可能需要服务端添加配置才能正常播放。"),
                                                QStringLiteral("The AAC format may require additional server "
                                                               "configuration to play properly.")))
                            : std::nullopt);
  }
  setSections({new SettingsSection(tr2(QStringLiteral("Wi-Fi 网络下播放音质"), QStringLiteral("Wifi network Audio Quality")),
                                   qualities),
               new SettingsSection(tr2(QStringLiteral("转码格式"), QStringLiteral("Transcode Format")), formats)});
}

}  // namespace lirafon
