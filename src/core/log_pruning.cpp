#include "core/log_pruning.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace lirafon {
namespace {

constexpr qint64 msecsPerDay = 86'400'000;
constexpr qint64 maxAgeInDays = 7;

}  // namespace

bool isLogFileName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^lirafon-\\d{4}-\\d{2}-\\d{2}\\.log$"));
  return pattern.match(name).hasMatch();
}

void pruneOldLogFiles(const QString& folder, const QDateTime& now) {
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink() || !entry.isFile() || !isLogFileName(entry.fileName())) {
      continue;
    }
    const qint64 ageInDays = entry.lastModified().msecsTo(now) / msecsPerDay;
    if (ageInDays > maxAgeInDays) {
      QFile::remove(entry.absoluteFilePath());
    }
  }
}

}  // namespace lirafon
