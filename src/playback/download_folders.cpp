#include "playback/download_folders.h"

#include <QDir>

#include "core/logger.h"
#include "core/settings/json_writers.h"
#include "core/settings_store.h"

namespace lirafon {

namespace {

const QString kKey = QStringLiteral("download_folders");

}  // namespace

QStringList downloadFolders() {
  try {
    const auto read = loadSettingsGroup(kKey, [](const Json& map) {
      return JsonReader(map, "download_folders").optionalTextList("folders").value_or(QStringList());
    });
    return read.value_or(QStringList());
  } catch (const std::exception& error) {
    logError(QStringLiteral("读取下载目录记录失败：") + QString::fromUtf8(error.what()));
    return {};
  }
}

void rememberDownloadFolder(const QString& folder) {
  const QString absolute = QDir(folder).absolutePath();
  QStringList folders = downloadFolders();
  if (folders.contains(absolute)) {
    return;
  }
  folders << absolute;
  saveSettings(kKey, Json{{"folders", json_writers::textList(folders)}});
}

}  // namespace lirafon
