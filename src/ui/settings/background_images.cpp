#include "ui/settings/background_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/logger.h"

namespace lirafon {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

}  // namespace

QString newBackgroundPath(const QString& folder, qint64 nowMs) {
  const QDir dir(folder);
  QString path = dir.filePath(QString::number(nowMs) + QStringLiteral(".jpg"));
  while (QFileInfo::exists(path)) {
    path = dir.filePath(QString::number(++nowMs) + QStringLiteral(".jpg"));
  }
  return path;
}

std::optional<QString> copyBackgroundImage(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    return in.errorString();
  }
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
    return QStringLiteral("cannot create ") + QFileInfo(target).absolutePath();
  }
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) {
    return out.errorString();
  }
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(kChunkBytes);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
      return in.errorString();
    }
    if (out.write(chunk) != chunk.size()) {
      return out.errorString();
    }
  }
  if (!out.commit()) {
    return out.errorString();
  }
  return std::nullopt;
}

void pruneBackgroundFolder(const QString& folder, const QStringList& keep) {
  QStringList kept;
  for (const QString& path : keep) {
    kept << QFileInfo(path).absoluteFilePath();
  }
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    if (kept.contains(entry.absoluteFilePath())) {
      continue;
    }
    const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                             : QFile::remove(entry.absoluteFilePath());
    if (!removed) {
      logError(QStringLiteral("删除文件失败: ") + entry.absoluteFilePath());
    }
  }
}

}  // namespace lirafon
