#include "ui/login/library_file_reset.h"

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include "core/logger.h"

namespace lirafon {

namespace {

// Files (and links of any kind) under the folder; links to folders are listed, not entered.
QStringList entriesUnder(const QString& folder) {
  QStringList paths;
  QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    paths.append(it.next());
  }
  return paths;
}

int removeAll(const QStringList& paths) {
  for (const QString& path : paths) {
    QFile entry(path);
    if (!entry.remove()) {
      throw std::runtime_error((path + QStringLiteral(": ") + entry.errorString()).toStdString());
    }
  }
  return static_cast<int>(paths.size());
}

bool isPlainFolderName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/');
}

}  // namespace

QCoro::Task<int> LibraryFileReset::deleteAllSongFiles() const {
  const StorageFolders folders = folders_;
  // QtConcurrent hands over only QException failures: the error travels as text.
  auto deleting = QtConcurrent::run([folders]() -> std::pair<int, QString> {
    try {
      int count = removeAll(entriesUnder(folders.audioCache()));
      count += removeAll(entriesUnder(folders.metadataCache()));
      count += removeAll(entriesUnder(folders.defaultDownloads()));
      return {count, QString()};
    } catch (const std::exception& error) {
      return {0, QString::fromUtf8(error.what())};
    }
  });
  const std::pair<int, QString> outcome = co_await deleting;
  if (!outcome.second.isEmpty()) {
    throw std::runtime_error(outcome.second.toStdString());
  }
  co_return outcome.first;
}

void LibraryFileReset::clearCacheFolders(const QStringList& names) const {
  for (const QString& name : names) {
    if (!isPlainFolderName(name)) {
      continue;
    }
    for (const QString& path : entriesUnder(folders_.cacheRoot() + u'/' + name)) {
      QFile entry(path);
      if (!entry.remove()) {
        logError(QStringLiteral("删除文件失败: ") + path + QStringLiteral(": ") + entry.errorString());
      }
    }
  }
}

void LibraryFileReset::recreateMusicFolder() const {
  const QString folder = folders_.defaultDownloads();
  const QFileInfo info(folder);
  if (!info.exists() && !info.isSymLink()) {
    return;
  }
  // A link in the folder's place goes, not what it points at.
  const bool removed = info.isSymLink() ? QFile::remove(folder) : QDir(folder).removeRecursively();
  if (!removed || !QDir().mkpath(folder)) {
    throw std::runtime_error(("cannot empty " + folder).toStdString());
  }
}

}  // namespace lirafon
