#include "servers/part_file.h"

#include <cstdio>

namespace lirafon {

PartFile::PartFile(QString targetPath)
    : targetPath_(std::move(targetPath)), part_(targetPath_ + QStringLiteral(".part")) {}

PartFile::~PartFile() {
  if (!committed_) {
    part_.close();
    QFile::remove(part_.fileName());
  }
}

bool PartFile::open() {
  // Removing unlinks a link itself; NewOnly then refuses any path that came back meanwhile.
  QFile::remove(part_.fileName());
  return part_.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool PartFile::write(const QByteArray& bytes) {
  return part_.write(bytes) == bytes.size();
}

bool PartFile::commit() {
  if (!part_.flush()) {
    return false;
  }
  part_.close();
  // rename(2) replaces the target, a link included, in one step; QFile::rename refuses to
  // replace an existing file.
  if (std::rename(QFile::encodeName(part_.fileName()).constData(),
                  QFile::encodeName(targetPath_).constData()) != 0) {
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace lirafon
