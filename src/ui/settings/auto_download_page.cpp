#include "ui/settings/auto_download_page.h"

#include <QPointer>

#include <exception>

#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings/transform_settings.h"
#include "core/text_pair.h"
#include "library/playlist_repository.h"
#include "servers/server_manager.h"
#include "ui/settings/quality_rows.h"

namespace lirafon {

namespace {

const QString kStarred = QStringLiteral("starred_music");
const QString kFrequent = QStringLiteral("frequently_song");

QCoro::Task<QList<PlaylistEntity>> currentServerPlaylists() {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentServerClient();
  if (!service) {
    co_return {};
  }
  auto reading = playlistsExt(service);
  co_return co_await reading;
}

AppIcon iconOf(const QString& sourceKey) {
  if (sourceKey == kStarred) {
    return AppIcon::favourite;
  }
  return sourceKey == kFrequent ? AppIcon::mostPlayed : AppIcon::playlist;
}

}  // namespace

AutoDownloadPageModel::AutoDownloadPageModel(PlaylistLoader loadPlaylists, QObject* parent)
    : QObject(parent), loader_(loadPlaylists ? std::move(loadPlaylists) : PlaylistLoader(currentServerPlaylists)) {}

QList<AutoDownloadSource> AutoDownloadPageModel::sources() const {
  QList<AutoDownloadSource> sources{{kStarred, tr2(QStringLiteral("我喜欢的音乐"), QStringLiteral("Favorite Songs"))}};
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service || service->serverType() != MusicServerType::audioStation) {
    sources << AutoDownloadSource{kFrequent, tr2(QStringLiteral("最常播放"), QStringLiteral("Frequently Played"))};
  }
  for (const PlaylistEntity& playlist : playlists_) {
    sources << AutoDownloadSource{QStringLiteral("song_list=") + playlist.id.value_or(QString()), playlist.name};
  }
  return sources;
}

bool AutoDownloadPageModel::isOn(const QString& key) const {
  return appSettings().transformSettings().autoDownloadSongTypes.value_or(QStringList()).contains(key);
}

void AutoDownloadPageModel::setOn(const QString& key, bool on) {
  QStringList keys = appSettings().transformSettings().autoDownloadSongTypes.value_or(QStringList());
  if (on) {
    keys.append(key);
  } else {
    keys.removeOne(key);
  }
  appSettings().transformSettings().autoDownloadSongTypes = keys;
  saveTransformSettings();
  emit changed();
}

AudioQuality AutoDownloadPageModel::quality() const {
  return appSettings().transformSettings().autoDownloadAudioQuality;
}

void AutoDownloadPageModel::setQuality(AudioQuality quality) {
  appSettings().transformSettings().autoDownloadAudioQuality = quality;
  saveTransformSettings();
  emit changed();
}

QCoro::Task<void> AutoDownloadPageModel::loadPlaylists() {
  QPointer<AutoDownloadPageModel> self(this);
  QList<PlaylistEntity> loaded;
  try {
    auto loading = loader_();
    loaded = co_await loading;
  } catch (const std::exception& error) {
    logError(QStringLiteral("读取歌单失败：") + QString::fromUtf8(error.what()));
  }
  if (self) {
    self->playlists_ = std::move(loaded);
    emit self->changed();
  }
}

AutoDownloadPage::AutoDownloadPage(AutoDownloadPageModel* model, QWidget* parent)
    : SettingsListPage(tr2(QStringLiteral("自动下载"), QStringLiteral("Download When Launched")), {}, parent),
      model_(model) {
  model_->setParent(this);
  connect(model_, &AutoDownloadPageModel::changed, this, &AutoDownloadPage::rebuild);
  rebuild();
  model_->loadPlaylists();
}

void AutoDownloadPage::rebuild() {
  const QList<AutoDownloadSource> sources = model_->sources();
  QList<QWidget*> switches;
  for (qsizetype i = 0; i < sources.size(); ++i) {
    const AutoDownloadSource& source = sources.at(i);
    const bool last = i == sources.size() - 1;
    switches << switchRow(source.title, model_->isOn(source.key),
                          [this, key = source.key](bool on) { model_->setOn(key, on); },
                          last ? std::optional(tr2(QStringLiteral("应用启动后，如果处于 Wi-Fi 网络，则会自动下载歌单内的歌曲。"),
                                                   QStringLiteral("After the application starts, if it is on a Wi-Fi "
                                                                  "network, it will automatically download the songs "
                                                                  "in the playlist.")))
                               : std::nullopt,
                          iconOf(source.key));
  }
  QList<QWidget*> qualities;
  for (SettingsRow* row : qualityRows(model_->quality(), [this](AudioQuality quality) { model_->setQuality(quality); })) {
    qualities << row;
  }
  setSections({new SettingsSection(tr2(QStringLiteral("歌单"), QStringLiteral("Playlist")), switches),
               new SettingsSection(tr2(QStringLiteral("下载音质"), QStringLiteral("Download Audio Quality")), qualities)});
}

}  // namespace lirafon
