#include "ui/settings/log_tail.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace lirafon {

namespace {

constexpr qint64 kBlockBytes = 64 * 1024;

}  // namespace

std::optional<QString> newestLogFile(const QString& folder) {
  // An empty path would list the working folder.
  if (folder.isEmpty()) {
    return std::nullopt;
  }
  QStringList files;
  QDirIterator entries(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    files << entries.next();
  }
  if (files.isEmpty()) {
    return std::nullopt;
  }
  return *std::max_element(files.begin(), files.end());
}

QStringList lastLinesOf(const QString& path, int count, qint64 maxBytes) {
  QFile file(path);
  if (count <= 0 || !file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const qint64 size = file.size();
  const qint64 limit = std::min(size, maxBytes);
  QList<QByteArray> blocks;
  qint64 start = size;
  qint64 breaks = 0;
  // Blocks from the end until the text holds a break before `count` lines, or the limit.
  while (start > size - limit && breaks < count) {
    const qint64 block = std::min(kBlockBytes, start - (size - limit));
    start -= block;
    if (!file.seek(start)) {
      return {};
    }
    const QByteArray read = file.read(block);
    if (read.size() != block) {
      return {};
    }
    breaks += read.count('\n') - (start + block == size && read.endsWith('\n') ? 1 : 0);
    blocks.prepend(read);
  }
  QByteArray tail = blocks.join();
  if (tail.endsWith('\n')) {
    tail.chop(1);
  }
  if (tail.isEmpty() && start == 0) {
    return {};
  }
  QList<QByteArray> lines = tail.split('\n');
  // The first line is cut unless the read reached the file's start.
  if (start > 0) {
    lines.removeFirst();
  }
  if (lines.size() > count) {
    lines = lines.mid(lines.size() - count);
  }
  QStringList text;
  text.reserve(lines.size());
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) {
      line.chop(1);
    }
    text << QString::fromUtf8(line);
  }
  return text;
}

}  // namespace lirafon
