#include "playback/cached_audio_path.h"

#include <QDir>
#include <QFileInfo>

#include "core/safe_file_name.h"
#include "core/settings/app_settings.h"
#include "core/storage_folders.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

bool isFile(const QString& path) {
  return QFileInfo(path).isFile();
}

}  // namespace

QString cachedAudioPathIn(const AudioInfo& song, const CachedAudioLookup& lookup) {
  const auto exists = [&lookup](const QString& path) {
    return lookup.fileExists ? lookup.fileExists(path) : isFile(path);
  };
  if (song.localFilePath) {
    const QString download = QDir(lookup.downloadFolder).filePath(*song.localFilePath);
    if (exists(download)) {
      return download;
    }
  }
  const QDir cache(lookup.audioCacheFolder);
  const QString bySuffix = cache.filePath(cacheFileName(song.id, song.format));
  if (exists(bySuffix)) {
    return bySuffix;
  }
  const QString formatName = enumName(lookup.transcodeFormat);
  if (song.format == formatName) {
    return bySuffix;
  }
  const QString byFormat = cache.filePath(cacheFileName(song.id, formatName));
  if (exists(byFormat)) {
    return byFormat;
  }
  return lookup.streamQuality == AudioQuality::origin ? bySuffix : byFormat;
}

namespace {

CachedAudioLookup programLookup(const AudioInfo& song) {
  const StorageFolders& folders = storageFolders();
  CachedAudioLookup lookup;
  lookup.audioCacheFolder = folders.audioCache();
  lookup.downloadFolder = folders.defaultDownloads();
  lookup.transcodeFormat = appSettings().transformSettings().transcodeFormats;
  lookup.streamQuality = songStreamQuality(song, song.format);
  return lookup;
}

}  // namespace

QString cachedAudioPath(const AudioInfo& song) {
  return cachedAudioPathIn(song, programLookup(song));
}

bool LocalFileCheck::operator()(const AudioInfo& song) {
  if (!snapshot_) {
    CachedAudioLookup lookup = programLookup(song);
    const QDir cache(lookup.audioCacheFolder);
    const QStringList names = cache.entryList(QDir::Files | QDir::Hidden);
    snapshot_ = Snapshot{std::move(lookup), cache.path() + QLatin1Char('/'), QSet<QString>(names.begin(), names.end())};
  }
  CachedAudioLookup lookup = snapshot_->lookup;
  lookup.streamQuality = songStreamQuality(song, song.format);
  lookup.fileExists = [this](const QString& path) {
    return path.startsWith(snapshot_->cachePrefix) ? snapshot_->cachedNames.contains(path.mid(snapshot_->cachePrefix.size()))
                                                   : isFile(path);
  };
  return lookup.fileExists(cachedAudioPathIn(song, lookup));
}

AudioQuality streamQualityFor(const QString& suffix, const TransformSettings& settings, NetworkType network) {
  if (suffix == QLatin1String("m4a")) {
    return AudioQuality::origin;
  }
  return network == NetworkType::mobile ? settings.ngOnlineAudioQuality : settings.wifiOnlineAudioQuality;
}

AudioQuality songStreamQuality(const AudioInfo&, const QString& suffix) {
  return streamQualityFor(suffix, appSettings().transformSettings(), currentNetworkType());
}

QString songStreamUrl(const AudioInfo& song) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    return QString();
  }
  return service->streamUrl(song.id, appSettings().transformSettings().transcodeFormats, song.mediaSourceId,
                            songStreamQuality(song, song.format));
}

HttpHeaders songMediaHeaders(const AudioInfo&) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    return {};
  }
  return ServerManager::mediaRequestHeaders(*service).value_or(HttpHeaders());
}

}  // namespace lirafon
