#include "playback/download_file_name.h"

#include <QDir>

#include "core/safe_file_name.h"

namespace lirafon {

namespace {

qsizetype utf8Size(const QString& text) {
  return text.toUtf8().size();
}

}  // namespace

QString numberedDownloadFileName(const QString& title, const QString& suffix, int n) {
  const QString name = safeFileName(title, suffix);
  // What safeFileName made of the suffix, with its dot.
  const qsizetype tailLength = suffix.isEmpty() ? 0 : safeFileName(QStringLiteral("_"), suffix).size() - 1;
  const QString tail = name.right(tailLength);
  const QString marker = n <= 1 ? QString() : QStringLiteral(" (%1)").arg(n);
  QString stem = name.left(name.size() - tailLength);
  while (stem.size() > 1 && utf8Size(stem + marker + tail) > PartFile::kMaxTargetNameBytes) {
    stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
  }
  return stem + marker + tail;
}

PartFile::Candidates downloadFileCandidates(const QString& folder, const QString& title, const QString& suffix) {
  return [dir = QDir(folder), title, suffix](int n) { return dir.filePath(numberedDownloadFileName(title, suffix, n)); };
}

QString uniqueDownloadPath(const QString& folder, const QString& title, const QString& suffix,
                           const std::function<bool(const QString&)>& taken) {
  const PartFile::Candidates candidates = downloadFileCandidates(folder, title, suffix);
  const auto inUse = taken ? taken : std::function<bool(const QString&)>(&PartFile::isNameTaken);
  for (int n = 1;; ++n) {
    const QString candidate = candidates(n);
    if (!inUse(candidate)) {
      return candidate;
    }
  }
}

}  // namespace lirafon
