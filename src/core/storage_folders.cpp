/*
 * Derives the program's folders from two roots held in one process-wide slot. The slot is filled
 * by setStorageFolders or, failing that, from the platform at the first read. The path methods
 * only join texts and create no folder.
 */
#include "core/storage_folders.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

namespace lirafon {

namespace {

std::optional<StorageFolders>& folderSlot() {
  static std::optional<StorageFolders> folders;
  return folders;
}

QString joined(const QString& root, const QString& path) {
  return QDir(root).filePath(path);
}

}  // namespace

StorageFolders StorageFolders::fromPlatform() {
  // Both locations contain the application's name, so that name must be set before the first read.
  return {QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

QString StorageFolders::cacheRoot() const {
  return joined(cache, QStringLiteral("lf_caches"));
}

QString StorageFolders::audioCache() const {
  return joined(cache, QStringLiteral("lf_caches/songs"));
}

QString StorageFolders::metadataCache() const {
  return joined(cache, QStringLiteral("lf_caches/assets"));
}

QString StorageFolders::defaultDownloads() const {
  return joined(support, QStringLiteral("songs"));
}

QString StorageFolders::backgrounds() const {
  return joined(support, QStringLiteral("lf_caches/bg"));
}

const StorageFolders& storageFolders() {
  std::optional<StorageFolders>& folders = folderSlot();
  // Folders set before the first read keep the platform from being asked at all.
  if (!folders) {
    folders = StorageFolders::fromPlatform();
  }
  return *folders;
}

void setStorageFolders(StorageFolders folders) {
  // A reference taken earlier from storageFolders sees the new roots, but paths already built from
  // the old ones do not change.
  folderSlot() = std::move(folders);
}

}  // namespace lirafon
