#include "library/library_file_reset.h"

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

// The logger is safe from any thread.
FileDeletion removeAll(const QStringList& paths) {
  FileDeletion deletion;
  for (const QString& path : paths) {
    QFile entry(path);
    if (entry.remove()) {
      ++deletion.deleted;
    } else {
      logError(QStringLiteral("删除文件失败: ") + path + QStringLiteral(": ") + entry.errorString());
      deletion.left.append(path);
    }
  }
  return deletion;
}

}  // namespace

FileDeletion& FileDeletion::operator+=(const FileDeletion& other) {
  deleted += other.deleted;
  left += other.left;
  return *this;
}

QCoro::Task<FileDeletion> LibraryFileReset::deleteAllSongFiles() const {
  const StorageFolders folders = folders_;
  auto deleting = QtConcurrent::run([folders] {
    FileDeletion deletion = removeAll(entriesUnder(folders.audioCache()));
    deletion += removeAll(entriesUnder(folders.metadataCache()));
    deletion += removeAll(entriesUnder(folders.defaultDownloads()));
    return deletion;
  });
  co_return co_await deleting;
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
