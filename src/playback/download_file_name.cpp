#include "playback/download_file_name.h"

#include <QDir>
#include <QFileInfo>

#include "core/safe_file_name.h"

namespace lirafon {

namespace {

qsizetype utf8Size(const QString& text) {
  return text.toUtf8().size();
}

}  // namespace

QString numberedDownloadFileName(const QString& title, const QString& suffix, int n) {
  const QString name = safeFileName(title, suffix);
  if (n <= 1) {
    return name;
  }
  // What safeFileName made of the suffix, with its dot.
  const qsizetype tailLength = suffix.isEmpty() ? 0 : safeFileName(QStringLiteral("_"), suffix).size() - 1;
  const QString tail = name.right(tailLength);
  const QString marker = QStringLiteral(" (%1)").arg(n);
  QString stem = name.left(name.size() - tailLength);
  while (stem.size() > 1 && utf8Size(stem + marker + tail) > kMaxFileNameBytes) {
    stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
  }
  return stem + marker + tail;
}

QString uniqueDownloadPath(const QString& folder, const QString& title, const QString& suffix,
                           const std::function<bool(const QString&)>& taken) {
  const QDir dir(folder);
  const auto inUse = [&taken](const QString& path) {
    return taken ? taken(path) : QFileInfo::exists(path) || QFileInfo(path).isSymLink();
  };
  for (int n = 1;; ++n) {
    const QString candidate = dir.filePath(numberedDownloadFileName(title, suffix, n));
    if (!inUse(candidate)) {
      return candidate;
    }
  }
}

}  // namespace lirafon
